#include "cli/branch_read.h"

#include "os/file_io.h"

#include "resfile/read_font_from_res.h"

#include "cli/diagnostics.h"
#include "cli/resolve_res_file.h"
#include "cli/rollback_report.h"
#include "cli/status_marker.h"

namespace talvo {

// -r ResFile FontFile ResID FrameID. The numbers are parsed before anything is
// printed, so a bad one shows "Parameter error." with no waiting text.
ExitStatus ReadFontBranch(const Arguments& args, const Settings&) {
  return RunBranchWithHandler([&args] {
    int32_t res_id = ParseArgument(args, 4, "ResID");
    int32_t frame_id = ParseArgument(args, 5, "FrameID");
    WriteWaitingText("Reading Resource [" + ZeroPadded(res_id, 4) + "]........<WAIT>");
    std::string res_file = ResolveResFile(Argument(args, 2));
    Rollback rollback = Rollback::None;
    bool ok = ReadFontFromRes(res_file, Argument(args, 3), res_id, frame_id, &rollback);
    WriteResultMarker(ok);
    ReportRollback(res_file, rollback);
    if (!ok) {
      Diagnose("-r: " + res_file + " is missing or locked, holds no image resource " +
               std::to_string(res_id) + ", or ends before its frame " + std::to_string(frame_id));
      const std::string note = ResFileSearchNote(Argument(args, 2));
      if (!FileExists(res_file) && !note.empty()) Diagnose("-r: " + note);
    } else if (frame_id <= 0) {
      Diagnose("-r: frames are counted from 1; FrameID " + std::to_string(frame_id) +
               " saved an empty file as " + Argument(args, 3));
    }
    return ok ? ExitStatus::Done : ExitStatus::InputMissing;
  });
}

}  // namespace talvo
