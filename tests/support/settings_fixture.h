// A settings file in a scratch folder, for the tests that read one, and the
// small makers of their inputs.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "text/code_page.h"

#include "settings/settings_file.h"

#include "support/test_support.h"

namespace talvo_test {

// The code pages of a run whose TALVOFONT_ACP is code_page.
inline talvo::SystemCodePages Acp(const std::string& code_page) {
  return talvo::SystemCodePagesFor(code_page, "");
}

inline std::string Utf16(const std::u16string& text, bool big_endian) {
  return Utf16WithMark(text, big_endian);
}

struct SettingsFixture : testing::Test {
  TempDir dir;
  std::string ini = dir.File("TalvoFont.ini");
  // The run's code pages the file is read in: the Western ones unless a test
  // names others.
  talvo::SystemCodePages code_pages;
  void Ini(const std::string& text) { WriteText(ini, text); }
  talvo::Settings Load() { return talvo::LoadSettings(ini, code_pages); }
};

}  // namespace talvo_test
