// The settings file, read once a run into memory and looked up from there.
//
// A settings file may be in any encoding Notepad writes (text/text_file_codec.h):
// UTF-8 with or without a byte-order mark, UTF-16 little- or big-endian with
// one, or the ANSI code page. A file without a mark is UTF-8 when its bytes
// are valid UTF-8 and in the ANSI code page otherwise. Lookups see one
// internal form, UTF-8 without a mark. Writing a value is settings_write.h's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os/file_io.h"

#include "text/code_page.h"
#include "text/text_file_codec.h"

namespace talvo {

// Whether the settings file was read and, when it was not, why.
enum class SettingsSource {
  Read,        // the file was read: lookups see its contents
  Missing,     // no file at the path (a folder or a device is no file)
  Unreadable,  // a file is there but could not be read
  TooLarge,    // the file is larger than kMaxProfileFileSize and was not read
};

// The settings as they were when the run began.
struct Settings {
  SettingsSource source = SettingsSource::Missing;
  TextFileEncoding encoding = TextFileEncoding::Utf8;
  std::string text;  // the file in UTF-8 without its mark; empty when not read
  // A file in the ANSI code page: that code page and the file's own bytes,
  // which text shown on the console keeps.
  int code_page = 0;
  std::string ansi_bytes;
  // Missing, Unreadable: how the read failed, in the system's words.
  FileResult read;
};

// Settings from file bytes; ansi_code_page is used only for a file in the ANSI
// code page, whose bytes that code page does not map are dropped. Throws
// CodePageError when the system cannot convert that code page.
Settings DecodeSettings(const std::vector<uint8_t>& bytes, int ansi_code_page);

// Reads the settings file at path, a file in the ANSI code page in that of
// code_pages; a missing, unreadable or oversized file gives Settings whose
// source says why, in which every key takes its default. Throws only
// CodePageError, for a file in the ANSI code page when that code page is not
// known (TALVOFONT_ACP invalid).
Settings LoadSettings(const std::string& path, const SystemCodePages& code_pages);
// Settings holding text as their internal form (tests, tools).
Settings SettingsFromText(const std::string& text);

// The stored text (even when empty), or def when the section or key is missing.
std::string ReadText(const Settings& settings, const std::string& section, const std::string& key,
                     const std::string& def);
// The stored text as the system's ANSI profile functions give it, for text
// that is shown on the console: a UTF-8 file's own bytes; an ANSI file's own
// bytes (those its characters were read from); a UTF-16 file's text in the
// ANSI code page, with '?' for each character that code page lacks. def, as
// it is, when the section or key is missing. Throws CodePageError when a
// UTF-16 file's text needs an ANSI code page (that of code_pages) that the
// system cannot convert (TALVOFONT_ACP invalid).
std::string ReadAnsiText(const Settings& settings, const std::string& section,
                         const std::string& key, const std::string& def,
                         const SystemCodePages& code_pages);
// The value parsed by the integer syntax; def when missing, empty or invalid.
int32_t ReadInt(const Settings& settings, const std::string& section, const std::string& key,
                int32_t def);
// True when a section of that name (any case) is in the file.
bool HasSection(const Settings& settings, const std::string& section);
// The names of the file's sections in file order; never fails.
std::vector<std::string> SectionNames(const Settings& settings);

}  // namespace talvo
