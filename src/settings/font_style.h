// A font-style section of the settings file: the face and character set the
// glyphs of a font sheet are drawn with.
#pragma once

#include <cstdint>
#include <string>

#include "settings/settings_file.h"

namespace talvo {

struct FontStyle {
  std::string section;  // the section's name as asked for
  bool section_found = false;
  std::string face_name = "Tahoma";  // name=
  // name= in the bytes the console shows it in: as the ANSI profile functions
  // give it (ReadAnsiText), so in the ANSI code page unless the file is UTF-8.
  std::string face_name_as_read = "Tahoma";
  int32_t charset = 1;           // Charset=, as written; a font keeps its low 8 bits
  bool bold = false;             // isBold=1 (only the low 16 bits of the number count)
  uint16_t blank_code = 0xA1A1;  // BlankWord=, modulo 65536: the code left undrawn
  std::string font_file;         // file=, as written (UTF-8): relative to the settings
                                 // file's folder unless absolute; empty to look the
                                 // face up by name
  int32_t face_index = 0;        // index=, the face within a font collection file
  // The run's code pages: Charset= DEFAULT and OEM read the text in them.
  SystemCodePages code_pages;
};

// The style of a section, every missing or invalid key at its default, read
// with the run's code_pages. Throws only CodePageError, as ReadAnsiText does.
FontStyle ReadFontStyle(const Settings& settings, const std::string& section,
                        const SystemCodePages& code_pages);

}  // namespace talvo
