// Writing one value of the settings file: a locked load-modify-save that
// keeps the file's encoding and mark and every byte it does not change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/code_page.h"

namespace talvo {

// The file bytes with key in section set to value (UTF-8), in the file's own
// encoding and mark, every other byte kept. False (out unspecified) when the
// entry cannot be stored as one line that reads back the same, or the file's
// encoding cannot hold its characters. Throws CodePageError as DecodeSettings.
bool EditSettingsBytes(const std::vector<uint8_t>& bytes, int ansi_code_page,
                       const std::string& section, const std::string& key, const std::string& value,
                       std::vector<uint8_t>& out);

enum class SettingsWriteOutcome {
  Written,
  NotStorable,    // the entry cannot be one line that reads back the same; the
                  // file is unchanged
  NotInCodePage,  // the file is in the ANSI code page (code_page), which lacks a
                  // character of the entry; the file is unchanged
  NotAFile,       // what path names is no readable settings file (a folder, too
                  // large); it is unchanged
  Busy,           // another run held the file for the whole wait; it is unchanged
  SaveFailed,     // the new file could not be saved (reason); the old one is whole
};

struct [[nodiscard]] SettingsWriteResult {
  SettingsWriteOutcome outcome = SettingsWriteOutcome::Written;
  std::string reason;  // Busy, SaveFailed: what the system said
  int code_page = 0;   // NotInCodePage: the file's code page
  // Written: over the file in place, as its folder takes no new file (its old
  // bytes kept in keep_folder until the new ones were on the disk).
  bool in_place = false;
};

// Sets key in section of the settings file at path to value (UTF-8), holding
// the file locked from the load to the save's rename, which replaces it
// whole; creates the file, in UTF-8 with CR LF line ends, when it is missing.
// A file whose folder takes no new file is written over in place, its old
// bytes kept in keep_folder meanwhile (SafeWriteFile). On failure the outcome
// says why and the file is as it was, unless the reason says otherwise. A file
// in the ANSI code page is read and written in that of code_pages. Throws only
// CodePageError, as LoadSettings does.
SettingsWriteResult WriteSettingsValue(const std::string& path, const std::string& section,
                                       const std::string& key, const std::string& value,
                                       const SystemCodePages& code_pages,
                                       const std::string& keep_folder = std::string());

}  // namespace talvo
