// Where the journal of a resource file reached through a symbolic link lies,
// and that a journal is never read or written through a link or a pipe.
#include "resfile/patch_journal.h"

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using talvo_test::Exists;
using talvo_test::ReadBytes;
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

struct Entry {
  const char* name;
  void (*make)(const TempDir& dir, const std::string& journal);
};

// What may be at the journal's name: a dangling link, a link to a file of
// the user's, a named pipe that would block a plain open.
const Entry kEntries[] = {
    {"dangling link",
     [](const TempDir& dir, const std::string& j) { fs::create_symlink(dir.File("created"), j); }},
    {"link to a file",
     [](const TempDir& dir, const std::string& j) {
       WriteBytes(dir.File("precious"), {'k', 'e', 'e', 'p'});
       fs::create_symlink(dir.File("precious"), j);
     }},
    {"named pipe",
     [](const TempDir&, const std::string& j) { ASSERT_EQ(mkfifo(j.c_str(), 0600), 0); }},
};

TEST(PatchJournal, NothingIsReadOrWrittenThroughWhatIsAtTheJournalsName) {
  for (const Entry& e : kEntries) {
    TempDir dir;
    const std::string res = dir.File("game.res");
    const std::string journal = JournalPath(res);
    const std::string state = dir.File("state");
    const std::vector<uint8_t> old_file(300, 7);
    WriteBytes(res, old_file);
    e.make(dir, journal);
    LockedFile file;
    OpenRolledBackResult opened = OpenRolledBack(res, state, LockMode::Exclusive, file);
    ASSERT_EQ(opened.outcome, OpenRolledBackOutcome::Opened) << e.name;
    ASSERT_EQ(opened.notes.size(), 1u) << e.name;
    EXPECT_EQ(opened.notes[0].finding, JournalFinding::InTheWay) << e.name;
    const std::vector<uint8_t> fresh(100, 9);
    JournaledWriteResult w = JournaledWrite(res, state, file, 50, fresh.data(), fresh.size());
    EXPECT_EQ(w.outcome, JournaledWriteOutcome::Written) << e.name;
    EXPECT_TRUE(w.in_state_folder) << e.name;
    EXPECT_EQ(ReadBytes(res)[60], 9) << e.name;
    // The entry is as it was, and nothing was made where a link points.
    EXPECT_FALSE(Exists(dir.File("created"))) << e.name;
    EXPECT_TRUE(fs::is_symlink(journal) || fs::is_fifo(journal)) << e.name;
    if (Exists(dir.File("precious"))) {
      EXPECT_EQ(ReadBytes(dir.File("precious")), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    }
  }
}

// A resource file's name may be as long as a name may be; its journal's name
// is then too long, and the journal goes to the state folder, or, with none,
// the patch is written without one.
TEST(PatchJournal, AJournalNameTooLongForTheSystemTakesTheStateFolderOrNone) {
  TempDir dir;
  const std::string res = dir.File(std::string(250, 'r'));
  const std::vector<uint8_t> fresh(100, 9);
  for (const std::string& state : {dir.File("state"), std::string()}) {
    WriteBytes(res, std::vector<uint8_t>(300, 7));
    LockedFile file;
    ASSERT_TRUE(OpenLocked(res, LockMode::Exclusive, file));
    JournaledWriteResult w = JournaledWrite(res, state, file, 50, fresh.data(), fresh.size());
    EXPECT_EQ(w.outcome, state.empty() ? JournaledWriteOutcome::WrittenWithoutJournal
                                       : JournaledWriteOutcome::Written);
    EXPECT_EQ(w.beside_reason, "File name too long");
    EXPECT_EQ(ReadBytes(res)[60], 9);
  }
}

}  // namespace
}  // namespace talvo
