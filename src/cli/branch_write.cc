/*
 * Runs -w: parses ResID and FrameID, resolves the resource file, shows the waiting text and calls
 * WriteFontToRes with the journal folder. The result then drives, in order, a "Write File Fail."
 * line for refusals other than a missing file, the marker, the rollback report, and ReportImport's
 * lines on standard error. The exit status comes from the outcome alone.
 */
#include "cli/branch_write.h"

#include "os/console.h"

#include "resfile/write_font_to_res.h"

#include "cli/diagnostics.h"
#include "cli/resolve_res_file.h"
#include "cli/rollback_report.h"
#include "cli/status_marker.h"

namespace talvo {

namespace {

std::string Size(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

void ReportImport(const FrameImportResult& r, const ToolPaths& paths, const std::string& res_name,
                  const std::string& res_file, int32_t res_id, const std::string& font_file) {
  // Printed whenever converted is set, before and regardless of the outcome.
  if (r.converted) {
    Diagnose("-w: " + font_file +
             " is not 8-bit; its colours were mapped to the halftone "
             "palette, not to gray levels: save it as 8-bit grayscale first (-m saves the "
             "sheets it draws so)");
  }
  // The messages name the second frame whatever FrameID was given.
  const std::string frame = "the second frame of resource " + std::to_string(res_id);
  const JournaledWriteResult& w = r.write;
  switch (r.outcome) {
    case FrameImportOutcome::Written: break;
    case FrameImportOutcome::NoResFile: {
      Diagnose("-w: no resource file at " + res_file);
      // The search note follows only when ResFileSearchNote has one to give.
      const std::string note = ResFileSearchNote(paths, res_name);
      if (!note.empty()) Diagnose("-w: " + note);
      break;
    }
    case FrameImportOutcome::CannotLock:
      Diagnose("-w: cannot open " + res_file + " for writing: " + DescribeFailure(r.rollback.open));
      break;
    case FrameImportOutcome::NoFrame:
      Diagnose("-w: " + res_file + " ends before " + frame + " does");
      break;
    case FrameImportOutcome::FrameMismatch:
      Diagnose("-w: " + font_file + " is " + Size(r.image_width, r.image_height) + " but " + frame +
               " is " + Size(r.frame.width, r.frame.height) + " at " +
               std::to_string(r.frame.bits_per_pixel) + " bits; nothing was written");
      break;
    case FrameImportOutcome::RollbackRefused: break;  // the journal's report says why
    case FrameImportOutcome::CannotRead:
      Diagnose("-w: the bytes of " + frame + " cannot be read from " + res_file +
               "; nothing was written");
      break;
    case FrameImportOutcome::WriteFailed:
      // Three endings: the old frame was restored; it was not restored and there is no journal, so
      // the frame may be torn; or it is not restored yet, with the journal left to restore it at
      // the next -r or -w.
      Diagnose("-w: writing " + frame + " of " + res_file + " failed (" + w.reason + "); " +
               (w.put_back ? std::string("the old frame was put back")
                : w.journal.empty()
                    ? "the old frame could not be put back either, and there is no journal: "
                      "the frame may be torn; restore " +
                          res_file + " from a backup"
                    : "the old frame could not be put back yet: its journal " + w.journal +
                          " puts it back at the next -r or -w if the frame is torn"));
      break;
    case FrameImportOutcome::JournalNotRemoved:
      // Here put_back tells whether the frame holds the old bytes or, after a failed put-back, the
      // new ones.
      Diagnose("-w: the journal " + w.journal + " cannot be removed (" + w.reason + "), so " +
               (w.put_back ? std::string("the old frame was put back")
                           : "the old frame was to be put back, but that failed too: the frame "
                             "is the new one") +
               "; make its folder writable and run -w again");
      break;
  }
  // The journal notes below describe a completed write, so they follow only Written.
  if (r.outcome != FrameImportOutcome::Written) return;
  // Without a journal, both the place beside the file and the journal folder failed, and both
  // reasons are given; otherwise a journal kept in the state folder is mentioned.
  if (w.outcome == JournaledWriteOutcome::WrittenWithoutJournal) {
    Diagnose("-w: no journal could be created (" + w.beside + ": " + w.beside_reason +
             "; journal folder: " + w.state_reason + "); " + res_file +
             " was patched without one, so a crash during the write could have torn the frame");
  } else if (w.in_state_folder) {
    Diagnose("-w: the journal could not lie beside " + res_file + " (" + w.beside + ": " +
             w.beside_reason + "); it was kept in " + w.journal + " while the frame was written");
  }
}

}  // namespace

// -w ResFile FontFile ResID FrameID. FrameID must parse although the import
// always writes the second frame.
ExitStatus WriteFontBranch(const Arguments& args, const ToolPaths& paths, const Settings&) {
  return RunBranchWithHandler([&args, &paths] {
    // Both numbers are parsed before the file is resolved and the waiting text is written, so a
    // bad number shows no waiting text.
    int32_t res_id = ParseArgument(args, 4, "ResID");
    int32_t frame_id = ParseArgument(args, 5, "FrameID");
    std::string res_file = ResolveResFile(paths, Argument(args, 2));
    WriteWaitingText("Writing Resource [" + ZeroPadded(res_id, 4) + "]........<WAIT>");
    FrameImportResult result =
        WriteFontToRes(res_file, res_id, frame_id, Argument(args, 3), paths.journal_folder);
    // A missing file fails quietly; every other refusal says so on the line.
    if (result.outcome != FrameImportOutcome::Written &&
        result.outcome != FrameImportOutcome::NoResFile) {
      ConsoleLine("Write File Fail.");
    }
    WriteResultMarker(result.outcome == FrameImportOutcome::Written);
    ReportRollback(res_file, result.rollback);
    ReportImport(result, paths, Argument(args, 2), res_file, res_id, Argument(args, 3));
    return ExitStatusOf(result.outcome);
  });
}

}  // namespace talvo
