// The rollback journal: its record, the rollback a later run does after an
// import was cut short (the journal built here as a crash would leave it),
// and the journaled write itself.
#include "resfile/patch_journal.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using talvo_test::Exists;
using talvo_test::ReadBytes;
using talvo_test::TempDir;
using talvo_test::WriteBytes;

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(i * 31 + seed);
  return v;
}

TEST(PatchJournal, RecordsRoundTripAndEveryCutOrChangeIsRefused) {
  const std::vector<uint8_t> old = Pattern(37, 5);
  const std::vector<uint8_t> bytes = EncodeJournal(5000, 1234, old.data(), old.size());
  JournalRecord r;
  ASSERT_TRUE(DecodeJournal(bytes.data(), bytes.size(), r));
  EXPECT_EQ(r.file_size, 5000u);
  EXPECT_EQ(r.offset, 1234u);
  EXPECT_EQ(r.old_bytes, old);
  for (size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_FALSE(DecodeJournal(bytes.data(), cut, r)) << cut;
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(DecodeJournal(longer.data(), longer.size(), r));
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::vector<uint8_t> changed = bytes;
    changed[i] ^= 0x10;
    EXPECT_FALSE(DecodeJournal(changed.data(), changed.size(), r)) << i;
  }
  std::vector<uint8_t> zeroed = bytes;  // what a power cut may leave of the data
  std::fill(zeroed.begin() + 40, zeroed.end(), 0);
  EXPECT_FALSE(DecodeJournal(zeroed.data(), zeroed.size(), r));
  const std::vector<uint8_t> empty = EncodeJournal(10, 10, nullptr, 0);
  ASSERT_TRUE(DecodeJournal(empty.data(), empty.size(), r));
  EXPECT_TRUE(r.old_bytes.empty());
}

struct RollbackTest : testing::Test {
  TempDir dir;
  std::string res = dir.File("game.res");
  std::string journal = JournalPath(res);
  std::vector<uint8_t> old_file = Pattern(4096, 1);
  static constexpr size_t kAt = 1000, kLength = 1500;

  // The file as a kill in the middle of the patch leaves it: the first part
  // of the region new, the rest old, and the journal in place.
  std::vector<uint8_t> Torn() {
    std::vector<uint8_t> torn = old_file;
    std::vector<uint8_t> fresh = Pattern(kLength, 99);
    std::copy(fresh.begin(), fresh.begin() + 700, torn.begin() + kAt);
    return torn;
  }
  std::vector<uint8_t> Journal(uint64_t file_size) {
    return EncodeJournal(file_size, kAt, old_file.data() + kAt, kLength);
  }
  // Opens the file as -r (Shared) or -w (Exclusive) does; what it found.
  bool Open(LockMode mode, Rollback& found) {
    LockedFile file;
    return OpenRolledBack(res, mode, file, found);
  }
};

TEST_F(RollbackTest, AnInterruptedImportIsRolledBackWhollyBeforeAReadOrAWrite) {
  for (LockMode mode : {LockMode::Shared, LockMode::Exclusive}) {
    WriteBytes(res, Torn());
    WriteBytes(journal, Journal(old_file.size()));
    Rollback found;
    ASSERT_TRUE(Open(mode, found));
    EXPECT_EQ(ReadBytes(res), old_file);
    EXPECT_FALSE(Exists(journal));
    EXPECT_EQ(found, Rollback::Restored);
    // Once rolled back, the next open finds nothing to do.
    ASSERT_TRUE(Open(mode, found));
    EXPECT_EQ(found, Rollback::None);
  }
}

// A journal cut short means the run ended before the file was touched; one
// recorded for a file of another size is not this file's. Both are dropped.
TEST_F(RollbackTest, AJournalThatCannotBeTrustedIsRemovedAndTheFileLeftAlone) {
  const std::vector<uint8_t> whole = Journal(old_file.size());
  const std::vector<std::vector<uint8_t>> journals = {
      {},
      std::vector<uint8_t>(whole.begin(), whole.begin() + 20),
      std::vector<uint8_t>(whole.begin(), whole.end() - 1),
      Journal(old_file.size() + 1),
      EncodeJournal(old_file.size(), old_file.size() - 10, old_file.data(), 11)};
  for (size_t i = 0; i < journals.size(); ++i) {
    WriteBytes(res, old_file);
    WriteBytes(journal, journals[i]);
    Rollback found;
    ASSERT_TRUE(Open(LockMode::Shared, found)) << i;
    EXPECT_EQ(ReadBytes(res), old_file) << i;
    EXPECT_FALSE(Exists(journal)) << i;
    EXPECT_EQ(found, Rollback::None) << i;
  }
}

TEST_F(RollbackTest, ARollbackThatCannotBeDoneRefusesTheFile) {
  WriteBytes(res, Torn());
  WriteBytes(journal, Journal(old_file.size()));
  LockedFile reader;  // another run reading: the rollback cannot have the file
  ASSERT_TRUE(OpenLocked(res, LockMode::Shared, reader));
  Rollback found;
  EXPECT_FALSE(Open(LockMode::Shared, found));
  EXPECT_EQ(found, Rollback::NoWriteAccess);
  EXPECT_FALSE(Open(LockMode::Exclusive, found));
  CloseLocked(reader);
  EXPECT_EQ(ReadBytes(res), Torn());
  EXPECT_TRUE(Exists(journal));
}

TEST_F(RollbackTest, AJournaledWriteLeavesTheNewBytesAndNoJournal) {
  WriteBytes(res, old_file);
  LockedFile file;
  ASSERT_TRUE(OpenLocked(res, LockMode::Exclusive, file));
  const std::vector<uint8_t> fresh = Pattern(kLength, 99);
  ASSERT_TRUE(JournaledWrite(res, file, kAt, fresh.data(), fresh.size()));
  std::vector<uint8_t> expect = old_file;
  std::copy(fresh.begin(), fresh.end(), expect.begin() + kAt);
  EXPECT_EQ(ReadBytes(res), expect);
  EXPECT_FALSE(Exists(journal));
}

TEST_F(RollbackTest, AJournaledWriteWhoseJournalCannotBeWrittenChangesNothing) {
  WriteBytes(res, old_file);
  fs::create_directory(journal);  // nothing can be written there
  LockedFile file;
  ASSERT_TRUE(OpenLocked(res, LockMode::Exclusive, file));
  const std::vector<uint8_t> fresh = Pattern(kLength, 99);
  EXPECT_FALSE(JournaledWrite(res, file, kAt, fresh.data(), fresh.size()));
  EXPECT_EQ(ReadBytes(res), old_file);
  // Past the end: nothing to journal, nothing written.
  fs::remove(journal);
  EXPECT_FALSE(JournaledWrite(res, file, old_file.size() - 10, fresh.data(), fresh.size()));
  EXPECT_EQ(ReadBytes(res), old_file);
  EXPECT_FALSE(Exists(journal));
}

}  // namespace
}  // namespace talvo
