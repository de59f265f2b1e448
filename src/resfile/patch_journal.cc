#include "resfile/patch_journal.h"

#include <cstdio>

#include "os/path_rules.h"

namespace talvo {

namespace {

constexpr char kJournalSuffix[] = "-journal";
constexpr char kSetAsideSuffix[] = ".orphaned";
// Set-aside names tried after `.orphaned` itself: enough for every journal
// a user leaves unread; past that the journal stays where it is.
constexpr int kSetAsideNames = 100;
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

// The journal places of one open file, built once for its identity.
struct Places {
  bool identity_known = false;
  FileIdentity identity;
  std::vector<Place> list;
};

Places PlacesOf(const std::string& res_file, const std::string& state_folder,
                const LockedFile& file) {
  Places places;
  places.identity_known = IdentityOf(file, places.identity);
  places.list.push_back({JournalPath(res_file)});
  if (!state_folder.empty() && places.identity_known)
    places.list.push_back({StateJournalPath(state_folder, places.identity), true});
  return places;
}

// The places of the file now open in file: those already known while it is
// the same file, else its own, built anew.
void KeepPlacesOf(Places& places, const std::string& res_file, const std::string& state_folder,
                  const LockedFile& file) {
  FileIdentity now;
  if (places.identity_known && IdentityOf(file, now) && now == places.identity) return;
  places = PlacesOf(res_file, state_folder, file);
}

// The file whose journals are settled, as this run holds it.
struct HeldFile {
  const LockedFile& file;
  bool identity_known = false;
  FileIdentity identity;
  uint64_t size = 0;
  bool writable = false;  // held exclusively, open for writing
};

// What settling the places found: the notes for everything met, and whether
// a rollback is due that needs the file writable.
struct Settling {
  std::vector<JournalNote>& notes;
  bool rollback_due = false;
};

// Settles what lies at one journal's place for the held file. A rollback is
// done only when the file is writable; otherwise it is marked due and the
// place left for a second look under the exclusive lock. False when the file
// must be refused; a note is added for everything found.
bool Settle(Place& place, const HeldFile& held, Settling& settling) {
  std::vector<JournalNote>& notes = settling.notes;
  JournalNote note;
  note.journal = place.journal;
  std::vector<uint8_t> bytes;
  const EntryReadResult read = ReadRegularEntry(place.journal, MaxJournalSize(held.size), bytes);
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
    fit = held.identity_known
              ? FitJournal(record, held.identity, SourceFromFile(held.file, held.size))
              : JournalFit::OtherFile;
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
  if (!held.writable) {
    settling.rollback_due = true;
    place.settled = false;
    return true;
  }
  if (!PutBack(held.file, record)) {
    note.finding = JournalFinding::Stuck;
    notes.push_back(note);
    return false;
  }
  note.finding = RemoveEntryDurably(place.journal, note.reason) ? JournalFinding::Restored
                                                                : JournalFinding::Stuck;
  notes.push_back(note);
  return note.finding == JournalFinding::Restored;
}

// Settles every place not yet settled, for the file places were built for;
// false when the file must be refused.
bool SettleAll(Places& places, const LockedFile& file, bool writable, Settling& settling) {
  uint64_t size = 0;
  if (!FileSize(file, size)) return false;
  const HeldFile held{file, places.identity_known, places.identity, size, writable};
  settling.rollback_due = false;
  for (Place& place : places.list) {
    if (place.settled) continue;
    if (!Settle(place, held, settling)) return false;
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
    if (CompareJournalRegion(record, SourceFromFile(file, size)) == JournalFit::RollBack)
      doubts.push_back({name, record.offset, record.old_bytes.size()});
  }
}

}  // namespace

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
  Places places = PlacesOf(res_file, state_folder, file);
  Settling settling{result.notes};
  bool ok = SettleAll(places, file, mode == LockMode::Exclusive, settling);
  if (ok && settling.rollback_due) {
    CloseLocked(file);
    const FileResult exclusive = OpenLocked(res_file, LockMode::Exclusive, file);
    if (!exclusive) {
      JournalNote note;
      note.finding = JournalFinding::NoWriteAccess;
      note.reason = DescribeFailure(exclusive);
      for (const Place& place : places.list)
        if (!place.settled) note.journal = place.journal;
      result.notes.push_back(note);
      result.outcome = OpenRolledBackOutcome::Refused;
      return result;
    }
    // Another file may have taken the name while it was closed: its own
    // journals are the ones to settle, not those of the file that left.
    KeepPlacesOf(places, res_file, state_folder, file);
    ok = SettleAll(places, file, true, settling);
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
    KeepPlacesOf(places, res_file, state_folder, file);
    for (const Place& place : places.list) FindDoubts(place.journal, file, size, result.doubts);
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
