// What files are on every system: the save, the update lock, folder creation
// and the read that never follows a link, written once over the calls of
// file_primitives.h; the in-place save and its records of old bytes. A
// LockedFile is closed by its owner, and moves its descriptors with it.
#include "os/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "os/file_primitives.h"
#include "os/path_rules.h"

namespace talvo {

LockedFile::~LockedFile() { CloseLocked(*this); }

LockedFile::LockedFile(LockedFile&& other) noexcept : fd(other.fd), guard(other.guard) {
  other.fd = -1;
  other.guard = -1;
}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
  if (this != &other) {
    CloseLocked(*this);
    fd = other.fd;
    guard = other.guard;
    other.fd = -1;
    other.guard = -1;
  }
  return *this;
}

}  // namespace talvo

namespace talvo {

std::string DescribeFailure(const FileResult& result) {
  if (result.outcome == FileOutcome::Busy) {
    const std::string waited = result.waited_ms >= 1000
                                   ? std::to_string(result.waited_ms / 1000) + " s"
                                   : std::to_string(result.waited_ms) + " ms";
    return "Another program holds it (this run waited " + waited +
           " for it to let go); close that program or let it finish, then run again";
  }
  if (result.outcome == FileOutcome::Done) return "Done";
  std::string told = result.reason.empty() ? "Failed" : result.reason;
  if (result.target_changed)
    told += "; the file was written over in place and may now be partly written" +
            (result.kept_copy.empty() ? std::string()
                                      : ": its old bytes are kept in " + result.kept_copy +
                                            ", and the next run of this tool puts them back");
  return told;
}

}  // namespace talvo

// ---- The save ----

namespace talvo {

FileResult SafeWriteFile(const std::string& path, const uint8_t* data, size_t size,
                         const std::string& keep_folder) {
  // A save through a symbolic link replaces the link's target, as writing the
  // file in place would.
  std::string target;
  const FileResult named = sys::SaveTargetOf(path, target);
  if (!named) return named;
  sys::EntryState existing;
  const bool exists = sys::Examine(target, existing);
  // Renaming over a folder, device or pipe would replace it, not write to it.
  if (exists && !existing.regular) return sys::NotRegularFile();
  if (exists) {
    FileResult writable = sys::RefuseReadOnly(target, existing);
    if (!writable) return writable;
  }
  // Held for a write in place too: a signal that arrives ends the run only
  // once the file is whole again.
  sys::SaveSignals signals;
  if (exists && existing.links > 1) {
    // A rename would leave the file's other names with the old picture.
    // Written in place under a record of its old bytes, every name shows the
    // new one; without that record the rename still saves this name safely.
    FileResult linked = WriteInPlaceKeepingOld(target, data, size, keep_folder);
    linked.in_place = false;
    if (linked || linked.outcome == FileOutcome::WriteFailed) return linked;
  }
  std::string temp;
  LockedFile file;
  FileResult made = sys::CreateTemporaryBeside(target, temp, file);
  if (!made) {
    // A folder this user may not write, with a file in it the user may.
    if (exists && made.outcome == FileOutcome::NoAccess) {
      FileResult in_place = WriteInPlaceKeepingOld(target, data, size, keep_folder);
      if (!in_place && !in_place.target_changed && in_place.outcome != FileOutcome::WriteFailed)
        in_place.reason = "its folder takes no new file for this user (" + made.reason + "), and " +
                          in_place.reason;
      return in_place;
    }
    return made;
  }
  signals.Arm(temp);
  // Forced to the disk before the rename, so that a crash after it never
  // leaves the new name on bytes that were not written.
  FileResult result = sys::TakeAccessOf(file, exists ? &existing : nullptr);
  if (result) result = sys::WriteAndClose(file, data, size);
  CloseLocked(file);
  signals.Disarm();
  if (result) result = sys::ReplaceAtomically(temp, target);
  if (!result) {
    sys::RemoveQuietly(temp);
    return result;
  }
  sys::SyncFolderOf(target);
  return result;
}

}  // namespace talvo

// ---- The update lock of a load-modify-save ----

namespace talvo {

namespace {

// How often a waiting run tries the lock again: a save is seldom shorter.
constexpr int kLockRetryMs = 10;

}  // namespace

FileResult LockForUpdate(const std::string& path, int wait_ms, LockedFile& file) {
  CloseLocked(file);
  const int64_t begun = sys::MonotonicMs();
  const int64_t deadline = begun + (wait_ms > 0 ? wait_ms : 0);
  for (;;) {
    FileResult failure;
    const sys::LockTry tried = sys::TryUpdateLock(path, file, failure);
    if (tried == sys::LockTry::Locked) return FileResult();
    if (tried == sys::LockTry::Failed) return failure;
    // The holder may have renamed its save over path: the lock is then taken
    // afresh on the file path names now.
    const bool replaced = tried == sys::LockTry::Replaced;
    const int64_t now = sys::MonotonicMs();
    if (now >= deadline) {
      FileResult busy = sys::Busy();
      busy.waited_ms = static_cast<int>(now - begun);
      return busy;
    }
    if (!replaced) sys::Pause(kLockRetryMs);
  }
}

}  // namespace talvo

// ---- Folders ----

namespace talvo {

bool CreateFolders(const std::string& folder, std::string& reason) {
  if (folder.empty()) {
    reason = std::strerror(ENOENT);
    return false;
  }
  // A part that cannot be made (a server's name in a network path) may still
  // lead to folders that can: the first failure is told only when the folder
  // is missing in the end.
  std::string first_failure;
  for (size_t end = 1; end <= folder.size(); ++end) {
    if (end < folder.size() && !IsFolderSeparator(folder[end])) continue;
    const std::string part = folder.substr(0, end);
    if (sys::IsVolumeName(part) || FolderExists(part)) continue;
    std::string why;
    if (!sys::MakeFolder(part, why) && first_failure.empty()) first_failure = part + ": " + why;
  }
  if (FolderExists(folder)) return true;
  reason = first_failure.empty() ? folder + ": " + sys::NoFolderReason() : first_failure;
  return false;
}

}  // namespace talvo

// ---- Records that must never be written through a link ----

namespace talvo {

NewFileResult CreateHeldRecord(const std::string& path, LockedFile& file) {
  NewFileResult result = sys::CreateExclusive(path, NewFileAccess::UserOnly, file);
  if (result.outcome != NewFileOutcome::Created) return result;
  // Nobody else knows the file yet: the lock cannot be refused but by error.
  if (!sys::LockNewFile(file, result.reason)) {
    result.outcome = NewFileOutcome::Failed;
    CloseLocked(file);
    sys::RemoveQuietly(path);  // ours: created above
  }
  return result;
}

NewFileResult CreateFileDurably(const std::string& path, const uint8_t* data, size_t size,
                                NewFileAccess access) {
  LockedFile file;
  NewFileResult result = sys::CreateExclusive(path, access, file);
  if (result.outcome != NewFileOutcome::Created) return result;
  const FileResult written = sys::WriteAndClose(file, data, size);
  if (!written) {
    sys::RemoveQuietly(path);  // ours: created above
    result.outcome = NewFileOutcome::Failed;
    result.reason = written.reason;
    return result;
  }
  sys::SyncFolderOf(path);
  return result;
}

EntryReadResult ReadRegularEntry(const std::string& path, uint64_t max_bytes,
                                 std::vector<uint8_t>& out) {
  EntryReadResult result;
  out.clear();
  LockedFile file;
  sys::EntryState state;
  result.outcome = sys::OpenEntry(path, file, state, result.reason);
  if (result.outcome != EntryReadOutcome::Read) return result;
  if (!state.regular) {
    result.outcome = EntryReadOutcome::NotRegular;
    result.reason = sys::NotRegularReason(state);
    return result;
  }
  if (state.size > max_bytes || state.size > SIZE_MAX) {
    result.outcome = EntryReadOutcome::TooLarge;
    return result;
  }
  // The open file's owner and access, not the name's: what is read is what
  // was judged.
  result.guard = sys::GuardOfOpenEntry(path, state);
  out.resize(static_cast<size_t>(state.size));
  if (!out.empty() && !sys::ReadFromStart(file, out.data(), out.size(), result.reason)) {
    result.outcome = EntryReadOutcome::Failed;
    out.clear();
  }
  return result;
}

}  // namespace talvo

// ---- In-place saves that keep the old bytes until the new ones are on disk ----
//
// A record of old bytes, all numbers little-endian:
//   "TVFKEEP2", the target's volume and index (8 bytes each), its old length,
//   the new length and a 64-bit FNV-1a hash of the new bytes (8 bytes each),
//   the length of the target's path (4 bytes) and the path, the old bytes,
//   the FNV-1a hash of each kKeptBlock bytes of the new ones (8 bytes each,
//   the last over what is left), then the FNV-1a hash of everything before it
//   (8 bytes).
// The block hashes let the next run tell a write cut short (new blocks, then
// old bytes) from a file changed since by other means, which is left alone.
// A record that does not end in its own hash was cut while it was written,
// before the target was touched.

namespace talvo {

namespace {

constexpr char kKeptMagic[8] = {'T', 'V', 'F', 'K', 'E', 'E', 'P', '2'};
constexpr char kKeptSuffix[] = ".kept";
constexpr char kAsideSuffix[] = ".aside";
// The fixed part of a record: magic, five numbers and the path's length.
constexpr size_t kKeptHeader = 8 + 5 * 8 + 4;
// A record is never larger than the images the tool writes, which stay far
// below this; anything longer is no record of ours.
constexpr uint64_t kMaxKeptRecord = uint64_t{1} << 34;
// The new bytes are hashed in blocks this long: small enough that a file
// written over since by other means almost never passes for a cut write.
constexpr size_t kKeptBlock = 512;

uint64_t Fnv1a(const uint8_t* data, size_t size, uint64_t hash = 14695981039346656037ull) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

void Put64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint64_t Get64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

struct KeptRecord {
  FileIdentity identity;
  uint64_t new_size = 0;
  uint64_t new_hash = 0;
  std::string target;
  std::vector<uint8_t> old_bytes;
  std::vector<uint64_t> new_blocks;  // the hash of each kKeptBlock bytes of the new ones
};

std::vector<uint64_t> BlockHashes(const uint8_t* data, size_t size) {
  std::vector<uint64_t> hashes;
  for (size_t at = 0; at < size; at += kKeptBlock)
    hashes.push_back(Fnv1a(data + at, std::min(kKeptBlock, size - at)));
  return hashes;
}

// Whether current is what the record's write can have left when it was cut
// short: the new bytes from the start, block by block, up to one block that
// may be part new, then the old bytes, and never shorter than the old ones
// (the length is set only once every new byte is written).
bool IsCutWrite(const KeptRecord& r, const std::vector<uint8_t>& current) {
  const size_t old_size = r.old_bytes.size();
  if (current.size() < old_size || current.size() > std::max<uint64_t>(old_size, r.new_size))
    return false;
  size_t block = 0;
  for (; block < r.new_blocks.size(); ++block) {
    const size_t at = block * kKeptBlock;
    const size_t length = std::min<uint64_t>(kKeptBlock, r.new_size - at);
    if (at + length > current.size() || Fnv1a(current.data() + at, length) != r.new_blocks[block])
      break;
  }
  const size_t old_from = (block + 1) * kKeptBlock;  // past the block that may be part new
  if (current.size() > old_size) return current.size() <= old_from;
  return old_from >= current.size() ||
         std::equal(current.begin() + static_cast<std::ptrdiff_t>(old_from), current.end(),
                    r.old_bytes.begin() + static_cast<std::ptrdiff_t>(old_from));
}

std::vector<uint8_t> EncodeRecord(const KeptRecord& r) {
  std::vector<uint8_t> out(kKeptMagic, kKeptMagic + sizeof kKeptMagic);
  Put64(out, r.identity.volume);
  Put64(out, r.identity.index);
  Put64(out, r.old_bytes.size());
  Put64(out, r.new_size);
  Put64(out, r.new_hash);
  const uint32_t n = static_cast<uint32_t>(r.target.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
  out.insert(out.end(), r.target.begin(), r.target.end());
  out.insert(out.end(), r.old_bytes.begin(), r.old_bytes.end());
  for (uint64_t hash : r.new_blocks) Put64(out, hash);
  Put64(out, Fnv1a(out.data(), out.size()));
  return out;
}

// False for a record cut short or not of this kind.
bool DecodeRecord(const std::vector<uint8_t>& in, KeptRecord& r) {
  if (in.size() < kKeptHeader + 8 || std::memcmp(in.data(), kKeptMagic, 8) != 0) return false;
  const size_t body = in.size() - 8;
  if (Get64(in.data() + body) != Fnv1a(in.data(), body)) return false;
  const uint8_t* p = in.data() + 8;
  r.identity.volume = Get64(p);
  r.identity.index = Get64(p + 8);
  const uint64_t old_size = Get64(p + 16);
  r.new_size = Get64(p + 24);
  r.new_hash = Get64(p + 32);
  const uint32_t n =
      static_cast<uint32_t>(p[40] | p[41] << 8 | p[42] << 16 | uint32_t{p[43]} << 24);
  if (n > body - kKeptHeader || old_size > body - kKeptHeader - n) return false;
  const size_t rest = body - kKeptHeader - n - static_cast<size_t>(old_size);
  const uint64_t blocks = r.new_size / kKeptBlock + (r.new_size % kKeptBlock != 0);
  if (rest % 8 != 0 || rest / 8 != blocks) return false;
  const uint8_t* path = in.data() + kKeptHeader;
  r.target.assign(reinterpret_cast<const char*>(path), n);
  r.old_bytes.assign(path + n, path + n + old_size);
  r.new_blocks.clear();
  for (const uint8_t* h = path + n + old_size; h < in.data() + body; h += 8)
    r.new_blocks.push_back(Get64(h));
  return !r.target.empty();
}

// The entry name in folder, with one separator between them.
std::string InFolder(const std::string& folder, const std::string& name) {
  const bool ends = !folder.empty() && IsFolderSeparator(folder.back());
  return folder + (ends ? "" : std::string(1, FolderSeparator())) + name;
}

std::string RecordPath(const std::string& folder, const FileIdentity& identity) {
  char name[48];
  std::snprintf(name, sizeof name, "%016llx-%016llx%s",
                static_cast<unsigned long long>(identity.volume),
                static_cast<unsigned long long>(identity.index), kKeptSuffix);
  return InFolder(folder, name);
}

bool ReadAll(const LockedFile& file, uint64_t max, std::vector<uint8_t>& out) {
  uint64_t size = 0;
  if (!FileSize(file, size) || size > max || size > SIZE_MAX) return false;
  out.resize(static_cast<size_t>(size));
  return out.empty() || ReadAt(file, 0, out.data(), out.size());
}

// Writes bytes over the open file from its start and sets its length to
// theirs, forced to the disk.
bool Rewrite(const LockedFile& file, const uint8_t* data, size_t size) {
  return (size == 0 || WriteAt(file, 0, data, size)) && SetFileLength(file, size) && SyncFile(file);
}

FileResult Refused(FileOutcome outcome, const std::string& reason) {
  FileResult r;
  r.outcome = outcome;
  r.reason = reason;
  return r;
}

}  // namespace

FileResult WriteInPlaceKeepingOld(const std::string& target, const uint8_t* data, size_t size,
                                  const std::string& keep_folder) {
  if (keep_folder.empty())
    return Refused(FileOutcome::NoAccess,
                   "no folder of the user's own state is known (HOME is not set) to keep its old "
                   "bytes in while it is written over in place");
  LockedFile file;
  FileResult opened = OpenForRewrite(target, file);
  if (!opened) return opened;
  KeptRecord record;
  record.target = target;
  if (!IdentityOf(file, record.identity) || !ReadAll(file, kMaxKeptRecord, record.old_bytes))
    return Refused(FileOutcome::Io, "its old bytes cannot be read");
  FileResult room = ReserveSpace(file, target, size);
  if (!room) return room;
  record.new_size = size;
  record.new_hash = Fnv1a(data, size);
  record.new_blocks = BlockHashes(data, size);
  std::string reason;
  if (!CreateFolders(keep_folder, reason))
    return Refused(FileOutcome::NoAccess,
                   "its old bytes cannot be kept while it is written over in place: " + reason);
  const std::string record_path = RecordPath(keep_folder, record.identity);
  LockedFile held;
  NewFileResult made = CreateHeldRecord(record_path, held);
  const std::vector<uint8_t> bytes = EncodeRecord(record);
  FileIdentity at_name;
  // The record must be whole on the disk, and still under its name (a run
  // that tidied the folder meanwhile could have taken an empty one away),
  // before the first byte of the target changes.
  const bool kept = made.outcome == NewFileOutcome::Created &&
                    WriteAt(held, 0, bytes.data(), bytes.size()) && SyncFile(held) &&
                    IdentityOfEntry(record_path, at_name) && [&] {
                      FileIdentity mine;
                      return IdentityOf(held, mine) && mine == at_name;
                    }();
  if (!kept) {
    // A held file cannot be removed on every system: let go of it first.
    CloseLocked(held);
    if (made.outcome == NewFileOutcome::Created) RemoveEntryDurably(record_path, reason);
    return Refused(FileOutcome::NoAccess,
                   "its old bytes cannot be kept in " + record_path +
                       " while it is written over in place" +
                       (made.reason.empty() ? std::string() : ": " + made.reason));
  }
  FileResult result;
  if (Rewrite(file, data, size)) {
    result.in_place = true;
    CloseLocked(held);
    RemoveEntryDurably(record_path, reason);
    return result;
  }
  result = Refused(FileOutcome::WriteFailed, "the new bytes could not all be written");
  if (Rewrite(file, record.old_bytes.data(), record.old_bytes.size())) {
    CloseLocked(held);
    RemoveEntryDurably(record_path, reason);
    return result;
  }
  result.target_changed = true;
  result.kept_copy = record_path;
  return result;
}

namespace {

KeptFileReport SetAside(const std::string& record_path, const std::string& target,
                        const std::string& why) {
  KeptFileReport report;
  report.outcome = KeptFileOutcome::SetAside;
  report.target = target;
  report.reason = why;
  report.record = record_path + kAsideSuffix;
  bool taken = false;
  std::string reason;
  if (!RenameNoReplace(record_path, report.record, taken, reason)) {
    report.record = record_path;
    report.reason += " (it stays where it is: " + reason + ")";
  }
  return report;
}

bool EndsWith(const std::string& text, const char* end) {
  const size_t n = std::strlen(end);
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

}  // namespace

std::vector<KeptFileReport> RestoreKeptFiles(const std::string& keep_folder) {
  std::vector<KeptFileReport> reports;
  std::vector<std::string> names;
  if (keep_folder.empty() || !FolderExists(keep_folder) || !ListFolder(keep_folder, names))
    return reports;
  bool any = false;
  for (const std::string& name : names) any = any || EndsWith(name, kKeptSuffix);
  if (!any) return reports;
  // Another user who may write the folder could have put a record there that
  // writes any bytes over any file of ours.
  if (!PrivateToUser(keep_folder)) {
    KeptFileReport shared;
    shared.outcome = KeptFileOutcome::FolderShared;
    shared.record = keep_folder;
    reports.push_back(shared);
    return reports;
  }
  for (const std::string& name : names) {
    if (!EndsWith(name, kKeptSuffix)) continue;
    const std::string record_path = InFolder(keep_folder, name);
    LockedFile held;
    if (!HoldRecord(record_path, held)) continue;  // a save still running, or no record
    std::string reason;
    std::vector<uint8_t> bytes;
    KeptRecord record;
    if (!ReadAll(held, kMaxKeptRecord, bytes)) continue;
    if (!DecodeRecord(bytes, record)) {
      // Cut while it was written: its save never touched the target.
      CloseLocked(held);
      RemoveEntryDurably(record_path, reason);
      continue;
    }
    if (!PrivateToUser(record_path)) {
      CloseLocked(held);
      reports.push_back(SetAside(record_path, record.target, "it is not this user's own"));
      continue;
    }
    LockedFile file;
    FileIdentity now;
    if (!OpenForRewrite(record.target, file) || !IdentityOf(file, now) ||
        !(now == record.identity)) {
      CloseLocked(held);
      reports.push_back(SetAside(record_path, record.target,
                                 "the file it was kept for is no longer at that name"));
      continue;
    }
    std::vector<uint8_t> current;
    if (!ReadAll(file, kMaxKeptRecord, current)) continue;
    const bool saved = current.size() == record.new_size &&
                       Fnv1a(current.data(), current.size()) == record.new_hash;
    if (saved || current == record.old_bytes) {
      CloseLocked(held);
      RemoveEntryDurably(record_path, reason);
      continue;
    }
    if (!IsCutWrite(record, current)) {
      // Written since by other means (an editor, a copy): the user's bytes
      // stand, and the old ones stay aside for them to judge.
      CloseLocked(held);
      reports.push_back(
          SetAside(record_path, record.target, "the file has been changed since by other means"));
      continue;
    }
    KeptFileReport report;
    report.target = record.target;
    report.record = record_path;
    if (Rewrite(file, record.old_bytes.data(), record.old_bytes.size())) {
      CloseLocked(held);
      RemoveEntryDurably(record_path, reason);
    } else {
      report.outcome = KeptFileOutcome::RestoreFailed;
      report.reason = "its old bytes could not be written back";
    }
    reports.push_back(report);
  }
  return reports;
}

}  // namespace talvo
