#include "resfile/patch_journal.h"

#include <cstdio>
#include <cstring>

#include "base/byte_reader.h"

#include "os/path_rules.h"

namespace talvo {

namespace {

constexpr uint8_t kJournalMagic[8] = {'T', 'V', 'F', 'J', 'R', 'N', 'L', '2'};
// The first format: magic, file size, offset, length, checksum, old bytes.
constexpr uint8_t kOlderMagic[8] = {'T', 'V', 'F', 'J', 'R', 'N', 'L', '1'};
// Magic, file size, offset, length, volume, index, checksum of the new
// bytes (8 bytes each), then the checksum of the rest.
constexpr size_t kJournalHeaderSize = 8 * 8;
constexpr size_t kChecksumPosition = 7 * 8;
constexpr char kJournalSuffix[] = "-journal";
constexpr char kSetAsideSuffix[] = ".orphaned";
// Set-aside names tried after `.orphaned` itself: enough for every journal
// a user leaves unread; past that the journal stays where it is.
constexpr int kSetAsideNames = 100;
// The region is compared with the journal a slice at a time.
constexpr size_t kCompareSlice = 1 << 20;

void PutU64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t ReadU64(ByteReader& r) {
  uint64_t low = ReadU32(r);
  return low | uint64_t{ReadU32(r)} << 32;
}

// FNV-1a over 8-byte words: a cut or zero-filled tail (what a crash leaves)
// changes it, and it costs little next to the disk writes it guards.
uint64_t Checksum(const uint8_t* header, size_t header_size, const uint8_t* data, size_t size) {
  constexpr uint64_t kPrime = 0x100000001b3ULL;
  uint64_t h = 0xcbf29ce484222325ULL;
  for (size_t i = 0; i + 8 <= header_size; i += 8) {
    uint64_t word;
    std::memcpy(&word, header + i, 8);
    h = (h ^ word) * kPrime;
  }
  size_t i = 0;
  for (; size - i >= 8; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    h = (h ^ word) * kPrime;
  }
  for (; i < size; ++i) h = (h ^ data[i]) * kPrime;
  return (h ^ size) * kPrime;
}

// True when data is all or the start of magic (an empty file included).
bool StartsMagic(const uint8_t* data, size_t size, const uint8_t (&magic)[8]) {
  return size == 0 || std::memcmp(data, magic, size < sizeof magic ? size : sizeof magic) == 0;
}

std::string Hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Restores the old bytes of record into file and forces them to the disk.
bool PutBack(const LockedFile& file, const JournalRecord& record) {
  return WriteAt(file, record.offset, record.old_bytes.data(), record.old_bytes.size()) &&
         SyncFile(file);
}

// The largest journal the file of file_size can have: the header and the
// region twice, the region lying inside the file.
uint64_t MaxJournalSize(uint64_t file_size) {
  const uint64_t half = (UINT64_MAX - kJournalHeaderSize) / 2;
  return file_size > half ? UINT64_MAX : kJournalHeaderSize + 2 * file_size;
}

// The i-th name a journal is set aside under: `.orphaned`, then `.orphaned-i`.
std::string SetAsideName(const std::string& journal, int i) {
  std::string name = journal + kSetAsideSuffix;
  if (i > 0) name += "-" + std::to_string(i);
  return name;
}

// Moves journal aside under a name that says so, never over another.
JournalNote SetAside(const std::string& journal, SetAsideWhy why) {
  JournalNote note;
  note.journal = journal;
  note.why = why;
  for (int i = 0; i <= kSetAsideNames; ++i) {
    const std::string name = SetAsideName(journal, i);
    bool taken = false;
    if (RenameNoReplace(journal, name, taken, note.reason)) {
      note.finding = JournalFinding::SetAside;
      note.set_aside = name;
      note.reason.clear();
      return note;
    }
    if (!taken) break;
  }
  note.finding = JournalFinding::CannotSetAside;
  return note;
}

// Why a journal read with guard is not this user's own to apply.
SetAsideWhy WhyNotOwn(EntryGuard guard) {
  switch (guard) {
    case EntryGuard::OtherOwner: return SetAsideWhy::OtherOwner;
    case EntryGuard::OthersMayWrite: return SetAsideWhy::OthersMayWrite;
    case EntryGuard::FolderOpen: return SetAsideWhy::FolderOpen;
    case EntryGuard::OwnOnly: break;
  }
  return SetAsideWhy::NotApplicable;
}

// How the region of record in source compares with its old and new bytes,
// whatever file the journal was made for: Unchanged, Complete, RollBack (part
// old, part new), OtherImport, CannotRead, or OtherFile when the region does
// not lie inside source.
JournalFit CompareRegion(const JournalRecord& record, const ByteSource& source) {
  const uint64_t length = record.old_bytes.size();
  if (record.new_bytes.size() != length || !LiesInside(source, record.offset, length))
    return JournalFit::OtherFile;
  bool changed = false;
  bool all_new = true;
  std::vector<uint8_t> slice(static_cast<size_t>(length < kCompareSlice ? length : kCompareSlice));
  for (size_t done = 0; done < length; done += slice.size()) {
    const size_t n =
        length - done < slice.size() ? static_cast<size_t>(length - done) : slice.size();
    if (!ReadSource(source, record.offset + done, slice.data(), n)) return JournalFit::CannotRead;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t now = slice[i];
      const bool is_new = now == record.new_bytes[done + i];
      all_new = all_new && is_new;
      if (now == record.old_bytes[done + i]) continue;
      if (!is_new) return JournalFit::OtherImport;
      changed = true;
    }
  }
  if (!changed) return JournalFit::Unchanged;
  return all_new ? JournalFit::Complete : JournalFit::RollBack;
}

// Why a folder with guard takes no journal, as a phrase about it.
std::string FolderGuardText(EntryGuard guard) {
  return guard == EntryGuard::OtherOwner ? "the folder belongs to another user"
                                         : "other users may write the folder";
}

struct Place {
  std::string journal;
  // The user's own state folder: only this user writes journals there, so
  // one it cannot reach holds none of its journals.
  bool own_folder = false;
  bool settled = false;  // nothing is left to do there
};

// Settles what lies at one journal's place for file (of identity, size
// bytes). A rollback is done only when writable; otherwise due is set and the
// place left for a second look under the exclusive lock. False when the file
// must be refused; a note is added for everything found.
bool Settle(Place& place, const LockedFile& file, bool known, const FileIdentity& identity,
            uint64_t size, bool writable, bool& due, std::vector<JournalNote>& notes) {
  JournalNote note;
  note.journal = place.journal;
  std::vector<uint8_t> bytes;
  const EntryReadResult read = ReadRegularEntry(place.journal, MaxJournalSize(size), bytes);
  place.settled = true;
  switch (read.outcome) {
    case EntryReadOutcome::Missing: return true;
    case EntryReadOutcome::NotRegular:
    case EntryReadOutcome::TooLarge:  // longer than any journal of this file
      note.finding = JournalFinding::InTheWay;
      notes.push_back(note);
      return true;
    case EntryReadOutcome::Unreachable:
      if (place.own_folder) return true;
      [[fallthrough]];
    case EntryReadOutcome::Failed:
      note.finding = JournalFinding::Unreadable;
      note.reason = read.reason;
      notes.push_back(note);
      return false;
    case EntryReadOutcome::Read: break;
  }
  JournalRecord record;
  const JournalFormat format = DecodeJournal(bytes.data(), bytes.size(), record);
  if (format == JournalFormat::Foreign) {
    note.finding = JournalFinding::InTheWay;
    notes.push_back(note);
    return true;
  }
  // Another user could have put any bytes there: never applied, never removed unread.
  if (read.guard != EntryGuard::OwnOnly) {
    notes.push_back(SetAside(place.journal, WhyNotOwn(read.guard)));
    return true;
  }
  if (format == JournalFormat::Older) {
    notes.push_back(SetAside(place.journal, SetAsideWhy::OlderFormat));
    return true;
  }
  JournalFit fit = JournalFit::Unchanged;  // a journal cut short: the file never changed
  if (format == JournalFormat::Current) {
    fit = known ? FitJournal(record, identity, SourceFromFile(file, size)) : JournalFit::OtherFile;
  }
  switch (fit) {
    case JournalFit::Unchanged:
    case JournalFit::Complete:
      if (!RemoveEntryDurably(place.journal, note.reason)) {
        note.finding = JournalFinding::CannotRemove;
        notes.push_back(note);
      }
      return true;
    case JournalFit::OtherFile:
      notes.push_back(SetAside(place.journal, SetAsideWhy::OtherFile));
      return true;
    case JournalFit::OtherImport:
      notes.push_back(SetAside(place.journal, SetAsideWhy::OtherImport));
      return true;
    case JournalFit::CannotRead:
      note.finding = JournalFinding::Unreadable;
      note.journal = place.journal;
      notes.push_back(note);
      return false;
    case JournalFit::RollBack: break;
  }
  if (!writable) {
    due = true;
    place.settled = false;
    return true;
  }
  if (!PutBack(file, record)) {
    note.finding = JournalFinding::Stuck;
    notes.push_back(note);
    return false;
  }
  note.finding = RemoveEntryDurably(place.journal, note.reason) ? JournalFinding::Restored
                                                                : JournalFinding::Stuck;
  notes.push_back(note);
  return note.finding == JournalFinding::Restored;
}

// Settles every place not yet settled; false when the file must be refused.
bool SettleAll(std::vector<Place>& places, const LockedFile& file, bool writable, bool& due,
               std::vector<JournalNote>& notes) {
  FileIdentity identity;
  uint64_t size = 0;
  const bool known = IdentityOf(file, identity);
  if (!FileSize(file, size)) return false;
  due = false;
  for (Place& place : places) {
    if (place.settled) continue;
    if (!Settle(place, file, known, identity, size, writable, due, notes)) return false;
  }
  return true;
}

// Adds a doubt for every journal set aside from journal's place (or one that
// could not be moved, still at it) whose region the file (open in file, size
// bytes) holds part old, part new.
void FindDoubts(const std::string& journal, const LockedFile& file, uint64_t size,
                std::vector<TornDoubt>& doubts) {
  for (int i = -1; i <= kSetAsideNames; ++i) {
    const std::string name = i < 0 ? journal : SetAsideName(journal, i);
    std::vector<uint8_t> bytes;
    if (ReadRegularEntry(name, MaxJournalSize(size), bytes).outcome != EntryReadOutcome::Read)
      continue;
    JournalRecord record;
    if (DecodeJournal(bytes.data(), bytes.size(), record) != JournalFormat::Current) continue;
    if (CompareRegion(record, SourceFromFile(file, size)) == JournalFit::RollBack)
      doubts.push_back({name, record.offset, record.old_bytes.size()});
  }
}

std::vector<Place> PlacesOf(const std::string& res_file, const std::string& state_folder,
                            const LockedFile& file) {
  std::vector<Place> places = {{JournalPath(res_file)}};
  FileIdentity identity;
  if (!state_folder.empty() && IdentityOf(file, identity))
    places.push_back({StateJournalPath(state_folder, identity), true});
  return places;
}

}  // namespace

std::vector<uint8_t> EncodeJournal(const JournalRecord& record) {
  const size_t size = record.old_bytes.size();
  std::vector<uint8_t> out(kJournalHeaderSize + 2 * size);
  std::memcpy(out.data(), kJournalMagic, sizeof kJournalMagic);
  PutU64(out.data() + 8, record.file_size);
  PutU64(out.data() + 16, record.offset);
  PutU64(out.data() + 24, size);
  PutU64(out.data() + 32, record.identity.volume);
  PutU64(out.data() + 40, record.identity.index);
  uint8_t* data = out.data() + kJournalHeaderSize;
  if (size > 0) {
    std::memcpy(data, record.old_bytes.data(), size);
    std::memcpy(data + size, record.new_bytes.data(), size);
  }
  PutU64(out.data() + 48, Checksum(nullptr, 0, data + size, size));
  PutU64(out.data() + kChecksumPosition, Checksum(out.data(), kChecksumPosition, data, 2 * size));
  return out;
}

JournalFormat DecodeJournal(const uint8_t* data, size_t size, JournalRecord& out) {
  if (size < sizeof kJournalMagic) {
    return StartsMagic(data, size, kJournalMagic) ? JournalFormat::CutShort
                                                  : JournalFormat::Foreign;
  }
  if (std::memcmp(data, kOlderMagic, sizeof kOlderMagic) == 0) return JournalFormat::Older;
  if (std::memcmp(data, kJournalMagic, sizeof kJournalMagic) != 0) return JournalFormat::Foreign;
  ByteReader r = MakeReader(data, size);
  r.pos = sizeof kJournalMagic;
  JournalRecord record;
  record.file_size = ReadU64(r);
  record.offset = ReadU64(r);
  const uint64_t length = ReadU64(r);
  record.identity.volume = ReadU64(r);
  record.identity.index = ReadU64(r);
  const uint64_t new_checksum = ReadU64(r);
  const uint64_t checksum = ReadU64(r);
  if (!r.ok || length > (size - kJournalHeaderSize) / 2 ||
      2 * length != size - kJournalHeaderSize) {
    return JournalFormat::CutShort;
  }
  const size_t n = static_cast<size_t>(length);
  const uint8_t* old_bytes = data + kJournalHeaderSize;
  if (Checksum(data, kChecksumPosition, old_bytes, 2 * n) != checksum ||
      Checksum(nullptr, 0, old_bytes + n, n) != new_checksum) {
    return JournalFormat::CutShort;
  }
  record.old_bytes.assign(old_bytes, old_bytes + n);
  record.new_bytes.assign(old_bytes + n, old_bytes + 2 * n);
  out = std::move(record);
  return JournalFormat::Current;
}

JournalFit FitJournal(const JournalRecord& record, const FileIdentity& identity,
                      const ByteSource& source) {
  // The device is left out: a file system mounted again through another
  // device keeps its files' inodes, and the byte check below still holds.
  if (record.identity.index != identity.index || record.file_size != source.size)
    return JournalFit::OtherFile;
  return CompareRegion(record, source);
}

std::string JournalPath(const std::string& res_file) {
  std::string target;
  if (!FollowLinks(res_file, target)) target = res_file;  // a loop opens nothing anyway
  return target + kJournalSuffix;
}

std::string StateJournalPath(const std::string& state_folder, const FileIdentity& identity) {
  std::string folder = state_folder;
  if (!folder.empty() && !IsFolderSeparator(folder.back())) folder += FolderSeparator();
  return folder + Hex(identity.volume) + "-" + Hex(identity.index) + kJournalSuffix;
}

OpenRolledBackResult OpenRolledBack(const std::string& res_file, const std::string& state_folder,
                                    LockMode mode, LockedFile& file) {
  OpenRolledBackResult result;
  result.open = OpenLocked(res_file, mode, file);
  if (!result.open) {
    result.outcome = OpenRolledBackOutcome::CannotOpen;
    return result;
  }
  // Looked at under the lock: no run that holds it can be writing a journal.
  std::vector<Place> places = PlacesOf(res_file, state_folder, file);
  FileIdentity first;
  const bool first_known = IdentityOf(file, first);
  bool due = false;
  bool ok = SettleAll(places, file, mode == LockMode::Exclusive, due, result.notes);
  if (ok && due) {
    CloseLocked(file);
    const FileResult exclusive = OpenLocked(res_file, LockMode::Exclusive, file);
    if (!exclusive) {
      JournalNote note;
      note.finding = JournalFinding::NoWriteAccess;
      note.reason = DescribeFailure(exclusive);
      for (const Place& place : places)
        if (!place.settled) note.journal = place.journal;
      result.notes.push_back(note);
      result.outcome = OpenRolledBackOutcome::Refused;
      return result;
    }
    // Another file may have taken the name while it was closed: its own
    // journals are the ones to settle, not those of the file that left.
    FileIdentity now;
    if (!first_known || !IdentityOf(file, now) || !(now == first))
      places = PlacesOf(res_file, state_folder, file);
    ok = SettleAll(places, file, true, due, result.notes);
    // The exclusive lock goes once the rollback is done: other readers may come.
    if (ok) result.open = OpenLocked(res_file, LockMode::Shared, file);
    if (ok && !result.open) {
      result.outcome = OpenRolledBackOutcome::CannotOpen;
      return result;
    }
  }
  if (!ok) {
    CloseLocked(file);
    result.outcome = OpenRolledBackOutcome::Refused;
    return result;
  }
  uint64_t size = 0;
  if (FileSize(file, size)) {
    places = PlacesOf(res_file, state_folder, file);
    for (const Place& place : places) FindDoubts(place.journal, file, size, result.doubts);
  }
  return result;
}

JournaledWriteResult JournaledWrite(const std::string& res_file, const std::string& state_folder,
                                    const LockedFile& file, uint64_t offset, const uint8_t* data,
                                    size_t size) {
  JournaledWriteResult result;
  JournalRecord record;
  record.offset = offset;
  record.old_bytes.resize(size);
  record.new_bytes.assign(data, data + size);
  const bool known = IdentityOf(file, record.identity);
  if (!FileSize(file, record.file_size) || !ReadAt(file, offset, record.old_bytes.data(), size)) {
    result.outcome = JournaledWriteOutcome::CannotRead;
    return result;
  }
  result.beside = JournalPath(res_file);
  const std::vector<uint8_t> bytes = EncodeJournal(record);
  // A journal where others could replace it would be set aside by the next
  // run rather than applied: it goes where only this user writes.
  const EntryGuard beside_guard =
      GuardOfFolder(result.beside.substr(0, FolderPartLength(result.beside)), true);
  if (beside_guard != EntryGuard::OwnOnly) {
    result.beside_reason = FolderGuardText(beside_guard);
  } else {
    const NewFileResult beside = CreateFileDurably(result.beside, bytes.data(), bytes.size());
    if (beside.outcome == NewFileOutcome::Created) result.journal = result.beside;
    else result.beside_reason = beside.reason;
  }
  if (result.journal.empty()) {
    if (state_folder.empty() || !known) {
      result.state_reason = "no state folder";
    } else if (CreateFolders(state_folder, result.state_reason)) {
      // The user's own folder, open to no one else, sticky or not.
      const EntryGuard state_guard = GuardOfFolder(state_folder, false);
      const std::string journal = StateJournalPath(state_folder, record.identity);
      if (state_guard != EntryGuard::OwnOnly) {
        result.state_reason = state_folder + ": " + FolderGuardText(state_guard);
      } else {
        const NewFileResult state = CreateFileDurably(journal, bytes.data(), bytes.size());
        if (state.outcome == NewFileOutcome::Created) {
          result.journal = journal;
          result.in_state_folder = true;
        } else {
          result.state_reason = journal + ": " + state.reason;
        }
      }
    }
  }
  if (!WriteAt(file, offset, data, size) || !SyncFile(file)) {
    result.outcome = JournaledWriteOutcome::WriteFailed;
    result.reason = "the system refused the write or could not force it to the disk";
    // Back to the old bytes now, while the journal still guards them.
    std::string ignored;
    result.put_back = PutBack(file, record);
    if (result.put_back && !result.journal.empty()) RemoveEntryDurably(result.journal, ignored);
    return result;
  }
  if (result.journal.empty()) {
    result.outcome = JournaledWriteOutcome::WrittenWithoutJournal;
    return result;
  }
  if (!RemoveEntryDurably(result.journal, result.reason)) {
    // The journal would undo the import at the next run: undone now, so that
    // the file says what this run reports.
    result.outcome = JournaledWriteOutcome::JournalNotRemoved;
    result.put_back = PutBack(file, record);
  }
  return result;
}

}  // namespace talvo
