// Where the journal of a resource file reached through a symbolic link lies.
#include "resfile/patch_journal.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using talvo_test::TempDir;
using talvo_test::WriteBytes;

TEST(PatchJournal, LiesBesideTheFileItsLinksLeadTo) {
  TempDir dir;
  fs::create_directory(dir.File("game"));
  WriteBytes(dir.File("game/data.res"), {1});
  fs::create_symlink("game/data.res", dir.File("link.res"));
  EXPECT_EQ(JournalPath(dir.File("link.res")), dir.File("game/data.res") + "-journal");
  EXPECT_EQ(JournalPath(dir.File("game/data.res")), dir.File("game/data.res") + "-journal");
}

}  // namespace
}  // namespace talvo
