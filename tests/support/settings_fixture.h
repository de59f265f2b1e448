// A settings file in a scratch folder, for the tests that read one.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "settings/settings_file.h"

#include "support/test_support.h"

namespace talvo_test {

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
