#include "cli/branch_read.h"
#include "cli/resolve_res_file.h"
#include "cli/status_marker.h"
#include "resfile/read_font_from_res.h"
#include "settings/parse_integer.h"

namespace talvo {

// -r ResFile FontFile ResID FrameID. The numbers are parsed before anything is
// printed, so a bad one shows "Parameter error." with no waiting text.
void ReadFontBranch(const Arguments& args, const Settings&) {
  RunBranchWithHandler([&args] {
    int32_t res_id = ParseInteger(Argument(args, 4));
    int32_t frame_id = ParseInteger(Argument(args, 5));
    WriteWaitingText("Reading Resource [" + ZeroPadded(res_id, 4) + "]........<WAIT>");
    std::string res_file = ResolveResFile(Argument(args, 2));
    bool ok = ReadFontFromRes(res_file, Argument(args, 3), res_id, frame_id);
    WriteResultMarker(ok);
  });
}

}  // namespace talvo
