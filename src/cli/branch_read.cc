#include "cli/branch_read.h"

#include "os/console.h"
#include "os/file_io.h"

#include "resfile/read_font_from_res.h"

#include "cli/diagnostics.h"
#include "cli/resolve_res_file.h"
#include "cli/rollback_report.h"
#include "cli/status_marker.h"

namespace talvo {

namespace {

// One sentence for each outcome but Saved, SaveFailed (the error handler
// says why) and RollbackRefused (the journal's report says why).
void ReportRead(const ReadFontFromResResult& r, const std::string& res_file, int32_t res_id,
                int32_t frame_id, const std::string& font_file) {
  const std::string frame =
      "frame " + std::to_string(frame_id) + " of resource " + std::to_string(res_id);
  switch (r.outcome) {
    case ReadFontFromResOutcome::Saved:
      if (r.empty) {
        Diagnose("-r: frames are counted from 1; FrameID " + std::to_string(frame_id) +
                 " saved an empty file as " + font_file);
      }
      if (r.saved_in_place) DiagnoseSavedInPlace(font_file);
      break;
    case ReadFontFromResOutcome::NoResFile: Diagnose("-r: no resource file at " + res_file); break;
    case ReadFontFromResOutcome::CannotLock:
      Diagnose("-r: cannot open " + res_file + " for reading: " + DescribeFailure(r.rollback.open));
      break;
    case ReadFontFromResOutcome::RollbackRefused: break;
    case ReadFontFromResOutcome::NoImageResource:
      Diagnose("-r: " + res_file + " holds no image resource " + std::to_string(res_id));
      break;
    case ReadFontFromResOutcome::FramePastEnd:
      Diagnose("-r: " + res_file + " ends before " + frame + " does");
      break;
    case ReadFontFromResOutcome::CannotRead:
      Diagnose("-r: the bytes of " + frame + " cannot be read from " + res_file);
      break;
    case ReadFontFromResOutcome::MayBeTorn:
      Diagnose("-r: " + frame + " in " + res_file + " may be torn: " + r.doubt.journal +
               " is the journal of an import cut short there that could not be applied, and the "
               "frame holds part of its old bytes and part of its new ones; nothing was saved. "
               "Restore " +
               res_file + " from a backup or write the frame again with -w, or delete " +
               r.doubt.journal + " to export the frame as it is");
      break;
    case ReadFontFromResOutcome::SaveFailed: break;
  }
}

}  // namespace

// -r ResFile FontFile ResID FrameID. The numbers are parsed before anything is
// printed, so a bad one shows "Parameter error." with no waiting text.
ExitStatus ReadFontBranch(const Arguments& args, const ToolPaths& paths, const Settings&) {
  return RunBranchWithHandler([&args, &paths] {
    int32_t res_id = ParseArgument(args, 4, "ResID");
    int32_t frame_id = ParseArgument(args, 5, "FrameID");
    WriteWaitingText("Reading Resource [" + ZeroPadded(res_id, 4) + "]........<WAIT>");
    std::string res_file = ResolveResFile(paths, Argument(args, 2));
    ReadFontFromResResult result = ReadFontFromRes(res_file, Argument(args, 3), res_id, frame_id,
                                                   paths.journal_folder, paths.saves_folder);
    // The image services' refusal ends as a thrown error does: "Parameter
    // error." where the waiting text stands, its reason on standard error.
    if (result.outcome == ReadFontFromResOutcome::SaveFailed) {
      ReportRollback(res_file, result.rollback);
      ConsoleLine("Parameter error.");
      Diagnose(result.reason);
      return ExitStatusOf(result);
    }
    WriteResultMarker(result.outcome == ReadFontFromResOutcome::Saved);
    ReportRollback(res_file, result.rollback);
    ReportRead(result, res_file, res_id, frame_id, Argument(args, 3));
    if (result.outcome == ReadFontFromResOutcome::NoResFile) {
      const std::string note = ResFileSearchNote(paths, Argument(args, 2));
      if (!note.empty()) Diagnose("-r: " + note);
    }
    return ExitStatusOf(result);
  });
}

}  // namespace talvo
