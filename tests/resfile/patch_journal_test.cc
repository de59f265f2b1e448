// The rollback journal: its record, whether it belongs to a file, the
// rollback a later run does after an import was cut short (the journal built
// here as a crash would leave it), and the journaled write itself.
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

JournalRecord Record(uint64_t file_size, uint64_t offset, FileIdentity identity,
                     std::vector<uint8_t> old_bytes, std::vector<uint8_t> new_bytes) {
  JournalRecord r;
  r.file_size = file_size;
  r.offset = offset;
  r.identity = identity;
  r.old_bytes = std::move(old_bytes);
  r.new_bytes = std::move(new_bytes);
  return r;
}

TEST(PatchJournal, RecordsRoundTripAndEveryCutOrChangeIsTold) {
  const JournalRecord record = Record(5000, 1234, {7, 99}, Pattern(37, 5), Pattern(37, 6));
  const std::vector<uint8_t> bytes = EncodeJournal(record);
  JournalRecord r;
  ASSERT_EQ(DecodeJournal(bytes.data(), bytes.size(), r), JournalFormat::Current);
  EXPECT_EQ(r.file_size, 5000u);
  EXPECT_EQ(r.offset, 1234u);
  EXPECT_TRUE(r.identity == (FileIdentity{7, 99}));
  EXPECT_EQ(r.old_bytes, record.old_bytes);
  EXPECT_EQ(r.new_bytes, record.new_bytes);
  // Every cut (an empty file too) is what a killed run leaves.
  for (size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_EQ(DecodeJournal(bytes.data(), cut, r), JournalFormat::CutShort) << cut;
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_EQ(DecodeJournal(longer.data(), longer.size(), r), JournalFormat::CutShort);
  // A changed magic is no journal of ours; any other change is damage.
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::vector<uint8_t> changed = bytes;
    changed[i] ^= 0x10;
    EXPECT_EQ(DecodeJournal(changed.data(), changed.size(), r),
              i < 8 ? JournalFormat::Foreign : JournalFormat::CutShort)
        << i;
  }
  std::vector<uint8_t> older = bytes;
  older[7] = '1';
  EXPECT_EQ(DecodeJournal(older.data(), older.size(), r), JournalFormat::Older);
  const std::vector<uint8_t> text = {'g', 'a', 'r', 'b', 'a', 'g', 'e', '\n'};
  EXPECT_EQ(DecodeJournal(text.data(), text.size(), r), JournalFormat::Foreign);
  EXPECT_EQ(DecodeJournal(text.data(), 3, r), JournalFormat::Foreign);
  const std::vector<uint8_t> empty = EncodeJournal(Record(10, 10, {}, {}, {}));
  ASSERT_EQ(DecodeJournal(empty.data(), empty.size(), r), JournalFormat::Current);
  EXPECT_TRUE(r.old_bytes.empty());
}

TEST(PatchJournal, FitsOnlyItsOwnFileAndImport) {
  const std::vector<uint8_t> old_file = Pattern(64, 1);
  const std::vector<uint8_t> fresh = Pattern(20, 50);
  const FileIdentity id = {3, 4};
  const JournalRecord record =
      Record(64, 10, id, {old_file.begin() + 10, old_file.begin() + 30}, fresh);
  auto with = [&](size_t new_up_to, int foreign_at) {
    std::vector<uint8_t> f = old_file;
    std::copy(fresh.begin(), fresh.begin() + static_cast<long>(new_up_to), f.begin() + 10);
    if (foreign_at >= 0) f[10 + static_cast<size_t>(foreign_at)] ^= 0xFF;
    return f;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    FileIdentity identity;
    JournalFit fit;
  };
  const Case cases[] = {
      {"untouched", old_file, id, JournalFit::Unchanged},
      {"torn", with(7, -1), id, JournalFit::RollBack},
      {"wholly new", with(20, -1), id, JournalFit::Complete},
      {"another frame in the region", with(7, 12), id, JournalFit::OtherImport},
      {"another inode", with(7, -1), {3, 5}, JournalFit::OtherFile},
      // Mounted again through another device: the bytes decide.
      {"another device, torn", with(7, -1), {2, 4}, JournalFit::RollBack},
      {"another device, another frame", with(7, 12), {2, 4}, JournalFit::OtherImport},
      {"another device and inode", with(7, -1), {2, 5}, JournalFit::OtherFile},
      {"another size", std::vector<uint8_t>(old_file.begin(), old_file.end() - 1), id,
       JournalFit::OtherFile},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitJournal(record, c.identity, SourceFromBytes(c.file.data(), c.file.size())), c.fit)
        << c.name;
  }
  JournalRecord outside = record;
  outside.offset = 50;
  outside.file_size = 64;
  EXPECT_EQ(FitJournal(outside, id, SourceFromBytes(old_file.data(), old_file.size())),
            JournalFit::OtherFile);
}

struct RollbackTest : testing::Test {
  TempDir dir;
  std::string res = dir.File("game.res");
  std::string journal = JournalPath(res);
  std::string state = dir.File("state/journals");
  std::vector<uint8_t> old_file = Pattern(4096, 1);
  std::vector<uint8_t> fresh = Pattern(kLength, 99);
  static constexpr size_t kAt = 1000, kLength = 1500;

  void SetUp() override { WriteBytes(res, old_file); }
  FileIdentity Identity() {
    LockedFile file;
    FileIdentity id;
    EXPECT_TRUE(OpenLocked(res, LockMode::Shared, file) && IdentityOf(file, id));
    return id;
  }
  // The file as a kill in the middle of the patch leaves it: the first part
  // of the region new, the rest old.
  std::vector<uint8_t> Torn() {
    std::vector<uint8_t> torn = old_file;
    std::copy(fresh.begin(), fresh.begin() + 700, torn.begin() + kAt);
    return torn;
  }
  std::vector<uint8_t> Written() {
    std::vector<uint8_t> done = old_file;
    std::copy(fresh.begin(), fresh.end(), done.begin() + kAt);
    return done;
  }
  std::vector<uint8_t> Journal(uint64_t file_size, FileIdentity id) {
    return EncodeJournal(Record(file_size, kAt, id,
                                {old_file.begin() + kAt, old_file.begin() + kAt + kLength}, fresh));
  }
  std::vector<uint8_t> Journal() { return Journal(old_file.size(), Identity()); }
  // Opens the file as -r (Shared) or -w (Exclusive) does.
  OpenRolledBackResult Open(LockMode mode) {
    LockedFile file;
    return OpenRolledBack(res, state, mode, file);
  }
  // For each place a journal may lie (beside the file, in the state folder)
  // and each lock a run takes: the file holds bytes, the whole journal lies
  // at that place, and check(at, mode, r) sees what the open did.
  template <typename Check>
  void OpenWithJournalAtEachPlace(const std::vector<uint8_t>& bytes, Check check) {
    fs::create_directories(state);
    for (bool in_state : {false, true}) {
      for (LockMode mode : {LockMode::Shared, LockMode::Exclusive}) {
        WriteBytes(res, bytes);
        const std::string at = in_state ? StateJournalPath(state, Identity()) : journal;
        WriteBytes(at, Journal());
        check(at, mode, Open(mode));
        if (HasFatalFailure()) return;
      }
    }
  }
  static std::vector<JournalFinding> Findings(const OpenRolledBackResult& r) {
    std::vector<JournalFinding> f;
    for (const JournalNote& n : r.notes) f.push_back(n.finding);
    return f;
  }
};

TEST_F(RollbackTest, AnInterruptedImportIsRolledBackWhollyFromEitherPlace) {
  OpenWithJournalAtEachPlace(
      Torn(), [&](const std::string& at, LockMode mode, OpenRolledBackResult r) {
        ASSERT_EQ(r.outcome, OpenRolledBackOutcome::Opened);
        EXPECT_EQ(ReadBytes(res), old_file);
        EXPECT_FALSE(Exists(at));
        EXPECT_EQ(Findings(r), std::vector<JournalFinding>{JournalFinding::Restored});
        // Once rolled back, the next open finds nothing to do.
        r = Open(mode);
        ASSERT_EQ(r.outcome, OpenRolledBackOutcome::Opened);
        EXPECT_TRUE(r.notes.empty());
      });
}

// A journal that cannot be shown to be this file's and this import's is never
// applied: the file keeps every byte, the journal is kept aside, never over
// an earlier one.
TEST_F(RollbackTest, AJournalOfAnotherFileOrImportIsSetAsideAndTheFileLeftAlone) {
  std::vector<uint8_t> older_frame = Torn();
  older_frame[kAt + 1200] ^= 0x55;  // a backup holding a frame of its own
  std::vector<uint8_t> older_format = Journal();
  older_format[7] = '1';
  struct Case {
    const char* name;
    std::vector<uint8_t> file, journal;
    SetAsideWhy why;
  };
  const FileIdentity id = Identity();
  const Case cases[] = {
      {"another inode", Torn(), Journal(old_file.size(), {id.volume, id.index + 1}),
       SetAsideWhy::OtherFile},
      {"another size", Torn(), Journal(old_file.size() + 1, id), SetAsideWhy::OtherFile},
      {"a restored backup", older_frame, Journal(), SetAsideWhy::OtherImport},
      {"the older format", Torn(), older_format, SetAsideWhy::OlderFormat},
  };
  WriteBytes(journal + ".orphaned", {1, 2, 3});  // an earlier one, kept
  int round = 0;
  for (const Case& c : cases) {
    for (LockMode mode : {LockMode::Shared, LockMode::Exclusive}) {
      ++round;
      WriteBytes(res, c.file);
      WriteBytes(journal, c.journal);
      OpenRolledBackResult r = Open(mode);
      ASSERT_EQ(r.outcome, OpenRolledBackOutcome::Opened) << c.name;
      EXPECT_EQ(ReadBytes(res), c.file) << c.name;
      EXPECT_FALSE(Exists(journal)) << c.name;
      ASSERT_EQ(Findings(r), std::vector<JournalFinding>{JournalFinding::SetAside}) << c.name;
      EXPECT_EQ(r.notes[0].why, c.why) << c.name;
      EXPECT_EQ(r.notes[0].set_aside, journal + ".orphaned-" + std::to_string(round)) << c.name;
      EXPECT_EQ(ReadBytes(r.notes[0].set_aside), c.journal) << c.name;
    }
  }
  EXPECT_EQ(ReadBytes(journal + ".orphaned"), (std::vector<uint8_t>{1, 2, 3}));
}

// Cut short: the run ended while writing it, before any byte of the file
// changed. Whole but the region still old: the same. Both are removed.
TEST_F(RollbackTest, AJournalThatNeverChangedTheFileIsRemovedUnused) {
  const std::vector<uint8_t> whole = Journal();
  const std::vector<std::vector<uint8_t>> journals = {{},
                                                      {'T', 'V', 'F'},
                                                      {whole.begin(), whole.begin() + 20},
                                                      {whole.begin(), whole.end() - 1},
                                                      whole};
  for (size_t i = 0; i < journals.size(); ++i) {
    WriteBytes(res, old_file);
    WriteBytes(journal, journals[i]);
    OpenRolledBackResult r = Open(LockMode::Shared);
    ASSERT_EQ(r.outcome, OpenRolledBackOutcome::Opened) << i;
    EXPECT_EQ(ReadBytes(res), old_file) << i;
    EXPECT_FALSE(Exists(journal)) << i;
    EXPECT_TRUE(r.notes.empty()) << i;
  }
}

// A region holding the new bytes whole is a write that was done, whatever
// did it (the import before its journal was removed, an import through
// another name, a copy restored over the file): kept, and the journal removed
// so that it can undo nothing later.
TEST_F(RollbackTest, AFrameWhollyNewIsKeptAndItsJournalRemoved) {
  OpenWithJournalAtEachPlace(Written(),
                             [&](const std::string& at, LockMode, const OpenRolledBackResult& r) {
                               ASSERT_EQ(r.outcome, OpenRolledBackOutcome::Opened);
                               EXPECT_EQ(ReadBytes(res), Written());
                               EXPECT_FALSE(Exists(at));
                               EXPECT_TRUE(r.notes.empty());
                               EXPECT_TRUE(r.doubts.empty());
                             });
}

// A journal set aside whose region the file holds part old, part new says the
// frame may be torn, in the run that sets it aside and every later one, until
// the frame is whole again or the journal is gone.
TEST_F(RollbackTest, AJournalSetAsideOverATornFrameKeepsDoubtingIt) {
  const FileIdentity id = Identity();
  WriteBytes(res, Torn());
  WriteBytes(journal, Journal(old_file.size(), {id.volume, id.index + 1}));  // a copy's journal
  for (int run = 0; run < 2; ++run) {
    OpenRolledBackResult r = Open(LockMode::Shared);
    ASSERT_EQ(r.outcome, OpenRolledBackOutcome::Opened);
    EXPECT_EQ(ReadBytes(res), Torn());
    ASSERT_EQ(r.doubts.size(), 1u) << run;
    EXPECT_EQ(r.doubts[0].journal, journal + ".orphaned");
    EXPECT_EQ(r.doubts[0].offset, kAt);
    EXPECT_EQ(r.doubts[0].length, kLength);
  }
  for (const std::vector<uint8_t>& whole : {old_file, Written()}) {
    WriteBytes(res, whole);
    EXPECT_TRUE(Open(LockMode::Shared).doubts.empty());
  }
  // Whatever else: no doubt.
  WriteBytes(res, Torn());
  fs::remove(journal + ".orphaned");
  WriteBytes(journal + ".orphaned-3", {'x'});
  EXPECT_TRUE(Open(LockMode::Shared).doubts.empty());
}

// Anything at the journal's name that is no journal of ours stays where it
// is, and the run goes on: a read needs no write access for it.
TEST_F(RollbackTest, WhatIsNoJournalIsLeftAloneAndTheRunGoesOn) {
  for (LockMode mode : {LockMode::Shared, LockMode::Exclusive}) {
    WriteBytes(journal, {'g', 'a', 'r', 'b', 'a', 'g', 'e', '\n'});
    OpenRolledBackResult r = Open(mode);
    ASSERT_EQ(r.outcome, OpenRolledBackOutcome::Opened);
    EXPECT_EQ(Findings(r), std::vector<JournalFinding>{JournalFinding::InTheWay});
    EXPECT_EQ(ReadBytes(journal), (std::vector<uint8_t>{'g', 'a', 'r', 'b', 'a', 'g', 'e', '\n'}));
    fs::remove(journal);
    fs::create_directory(journal);
    r = Open(mode);
    ASSERT_EQ(r.outcome, OpenRolledBackOutcome::Opened);
    EXPECT_EQ(Findings(r), std::vector<JournalFinding>{JournalFinding::InTheWay});
    EXPECT_TRUE(fs::is_directory(journal));
    fs::remove(journal);
  }
  EXPECT_EQ(ReadBytes(res), old_file);
}

TEST_F(RollbackTest, ARollbackThatCannotBeDoneRefusesTheFile) {
  WriteBytes(res, Torn());
  WriteBytes(journal, Journal());
  LockedFile reader;  // another run reading: the rollback cannot have the file
  ASSERT_TRUE(OpenLocked(res, LockMode::Shared, reader));
  OpenRolledBackResult r = Open(LockMode::Shared);
  EXPECT_EQ(r.outcome, OpenRolledBackOutcome::Refused);
  EXPECT_EQ(Findings(r), std::vector<JournalFinding>{JournalFinding::NoWriteAccess});
  EXPECT_FALSE(r.notes.at(0).reason.empty());
  // The open's own failure travels up: the file is held, not missing.
  const OpenRolledBackResult held = Open(LockMode::Exclusive);
  EXPECT_EQ(held.outcome, OpenRolledBackOutcome::CannotOpen);
  EXPECT_EQ(held.open.outcome, FileOutcome::Busy);
  CloseLocked(reader);
  EXPECT_EQ(ReadBytes(res), Torn());
  EXPECT_TRUE(Exists(journal));
}

// The exclusive lock a read takes to roll back is let go of at once: another
// reader may come while the first still reads, and a writer may not.
TEST_F(RollbackTest, AReadThatRollsBackSharesTheFileAfterwards) {
  WriteBytes(res, Torn());
  WriteBytes(journal, Journal());
  LockedFile file;
  OpenRolledBackResult r = OpenRolledBack(res, state, LockMode::Shared, file);
  ASSERT_EQ(r.outcome, OpenRolledBackOutcome::Opened);
  EXPECT_EQ(Findings(r), std::vector<JournalFinding>{JournalFinding::Restored});
  LockedFile other;
  EXPECT_TRUE(OpenLocked(res, LockMode::Shared, other));
  CloseLocked(other);
  EXPECT_FALSE(OpenLocked(res, LockMode::Exclusive, other));
}

struct WriteCase : RollbackTest {
  JournaledWriteResult Write(const std::string& state_folder) {
    LockedFile file;
    EXPECT_TRUE(OpenLocked(res, LockMode::Exclusive, file));
    return JournaledWrite(res, state_folder, file, kAt, fresh.data(), fresh.size());
  }
};

TEST_F(WriteCase, AJournaledWriteLeavesTheNewBytesAndNoJournal) {
  JournaledWriteResult r = Write(state);
  EXPECT_EQ(r.outcome, JournaledWriteOutcome::Written);
  EXPECT_EQ(r.journal, journal);
  EXPECT_FALSE(r.in_state_folder);
  EXPECT_EQ(ReadBytes(res), Written());
  EXPECT_FALSE(Exists(journal));
  EXPECT_FALSE(fs::exists(state));  // never needed, never made
}

// Something in the journal's way beside the file sends it to the state
// folder; with no state folder the frame is written without a journal.
TEST_F(WriteCase, AJournalThatCannotLieBesideTheFileGoesToTheStateFolder) {
  for (bool folder : {false, true}) {
    WriteBytes(res, old_file);
    if (folder) fs::create_directory(journal);
    else WriteBytes(journal, {'x'});
    JournaledWriteResult r = Write(state);
    EXPECT_EQ(r.outcome, JournaledWriteOutcome::Written);
    EXPECT_TRUE(r.in_state_folder);
    EXPECT_EQ(r.journal, StateJournalPath(state, Identity()));
    EXPECT_FALSE(r.beside_reason.empty());
    EXPECT_EQ(ReadBytes(res), Written());
    EXPECT_FALSE(Exists(r.journal));
    EXPECT_TRUE(fs::is_directory(state));

    WriteBytes(res, old_file);
    r = Write("");
    EXPECT_EQ(r.outcome, JournaledWriteOutcome::WrittenWithoutJournal);
    EXPECT_TRUE(r.journal.empty());
    EXPECT_FALSE(r.beside_reason.empty());
    EXPECT_EQ(ReadBytes(res), Written());
    EXPECT_EQ(fs::is_directory(journal), folder);
    fs::remove(journal);
  }
}

TEST_F(WriteCase, NothingToJournalPastTheEndAndNothingWritten) {
  LockedFile file;
  ASSERT_TRUE(OpenLocked(res, LockMode::Exclusive, file));
  JournaledWriteResult r =
      JournaledWrite(res, state, file, old_file.size() - 10, fresh.data(), fresh.size());
  EXPECT_EQ(r.outcome, JournaledWriteOutcome::CannotRead);
  EXPECT_EQ(ReadBytes(res), old_file);
  EXPECT_FALSE(Exists(journal));
}

}  // namespace
}  // namespace talvo
