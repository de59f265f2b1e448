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
  void Ini(const std::string& text) { WriteText(ini, text); }
  talvo::Settings Load() { return talvo::LoadSettings(ini); }
};

}  // namespace talvo_test
