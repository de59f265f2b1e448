#include "cli/branches.h"
#include "cli/status_marker.h"
#include "fontsheet/create_font_table.h"
#include "settings/parse_integer.h"

namespace talvo {

// No waiting text and no marker: the operation prints its own lines.
void MakeFontBranch(const Arguments& args) {
  RunBranchWithHandler([&] {
    FontTableRequest request;
    request.start_id = ParseInteger(Argument(args, 4));
    request.end_id = ParseInteger(Argument(args, 5));
    request.font_height = ParseInteger(Argument(args, 8));
    request.font_style = Argument(args, 6);
    request.copy_rect = Argument(args, 7);
    request.font_file = Argument(args, 3);
    request.word_code_file = Argument(args, 2);
    CreateFontTable(request);
  });
}

}  // namespace talvo
