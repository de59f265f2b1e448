#include "cli/branch_write.h"
#include "cli/resolve_res_file.h"
#include "cli/status_marker.h"
#include "os/console.h"
#include "resfile/write_font_to_res.h"
#include "settings/parse_integer.h"

namespace talvo {

// -w ResFile FontFile ResID FrameID. FrameID must parse although the import
// always writes the second frame.
void WriteFontBranch(const Arguments& args, const Settings&) {
  RunBranchWithHandler([&args] {
    int32_t res_id = ParseInteger(Argument(args, 4));
    int32_t frame_id = ParseInteger(Argument(args, 5));
    std::string res_file = ResolveResFile(Argument(args, 2));
    WriteWaitingText("Writing Resource [" + ZeroPadded(res_id, 4) + "]........<WAIT>");
    FrameImportResult result = WriteFontToRes(res_file, res_id, frame_id, Argument(args, 3));
    // A missing file fails quietly; every other refusal says so on the line.
    if (result.outcome != FrameImportOutcome::Written &&
        result.outcome != FrameImportOutcome::NoResFile) {
      ConsoleLine("Write File Fail.");
    }
    WriteResultMarker(result.outcome == FrameImportOutcome::Written);
  });
}

}  // namespace talvo
