/*
 * Builds a FontStyle from one settings section, each key read over the struct's own default so
 * that a missing key keeps it; name= is read twice, as UTF-8 text and as the ANSI profile bytes.
 */
#include "settings/font_style.h"

namespace talvo {

FontStyle ReadFontStyle(const Settings& settings, const std::string& section,
                        const SystemCodePages& code_pages) {
  FontStyle style;
  style.section = section;
  style.code_pages = code_pages;
  style.section_found = HasSection(settings, section);
  style.face_name = ReadText(settings, section, "name", style.face_name);
  style.face_name_as_read =
      ReadAnsiText(settings, section, "name", style.face_name_as_read, code_pages);
  style.charset = ReadInt(settings, section, "Charset", style.charset);
  // Only the low 16 bits are compared with 1, so isBold=65537 also counts as bold.
  style.bold = (ReadInt(settings, section, "isBold", 0) & 0xFFFF) == 1;
  style.blank_code =
      static_cast<uint16_t>(ReadInt(settings, section, "BlankWord", style.blank_code));
  style.font_file = ReadText(settings, section, "file", "");
  style.face_index = ReadInt(settings, section, "index", 0);
  return style;
}

}  // namespace talvo
