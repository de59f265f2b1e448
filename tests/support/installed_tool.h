// The tool as a user has it, for the end-to-end tests: the built executable
// copied into a scratch folder, its settings file and code tables beside it,
// and run in that folder.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace talvo_test {

// Where the installed tool's code tables come from.
enum class CodeTables {
  Built,  // the build's own tables
  Own,    // an empty CodeTable folder of the test's own: tables it writes
          // stay out of the build's
};

// A settings file of style S, whose face face_line names (name= or file=),
// asked for Chinese text (Charset=134), and rectangle R: a 64 x 64 canvas
// with the text 4 pixels in, of which the left 44 columns are taken.
std::string ChineseStyleSettings(const std::string& face_line);

struct InstalledTool : testing::Test {
  // Installs the tool in dir at construction, so that members and SetUp may
  // use exe and the paths at once.
  InstalledTool() : InstalledTool(CodeTables::Built) {}
  explicit InstalledTool(CodeTables tables) { Install(dir.path, tables); }
  // For a test that installs the tool itself, in a folder it makes (Install).
  struct Later {};
  explicit InstalledTool(Later) {}

  // Copies the built tool into folder, which must exist; with CodeTables::Own
  // an empty CodeTable folder is made beside it first.
  void Install(const std::string& folder, CodeTables tables = CodeTables::Built);
  // Writes the settings file beside the tool.
  void Settings(const std::string& text) const { WriteText(ini, text); }
  // Runs the tool in its folder; env adds to the environment.
  RunResult RunTool(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                    const std::string& stdin_text = "") const {
    return talvo_test::Run(exe, args, stdin_text, folder, env);
  }

  TempDir dir;
  std::string folder;  // where the tool lies
  std::string exe;     // the installed executable
  std::string ini;     // its settings file
};

}  // namespace talvo_test
