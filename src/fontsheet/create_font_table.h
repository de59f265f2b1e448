// -m: renders a range of a code table with a system font into the cells of a
// BMP font sheet and saves it as 8-bit gray.
#pragma once

#include <cstdint>
#include <string>

namespace talvo {

struct FontTableRequest {
  std::string word_code_file;  // name inside the CodeTable folder
  std::string font_file;       // the sheet, read and overwritten
  int32_t start_id = 0;        // taken modulo 65536
  int32_t end_id = 0;          // taken modulo 65536
  std::string font_style;      // settings section of the font
  std::string copy_rect;       // settings section of the copy rectangles
  int32_t font_height = 0;     // the cell size, taken modulo 256
};

// False after "Cannot Find File." or "Invalid Parameter."; throws what the
// image, font and code-page services throw (an unreadable sheet, a failed
// save, a code page the system cannot convert).
bool CreateFontTable(const FontTableRequest& request);

}  // namespace talvo
