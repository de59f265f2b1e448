#include "resfile/patch_journal.h"

#include <cstring>

#include "base/byte_reader.h"

namespace talvo {

namespace {

constexpr uint8_t kJournalMagic[8] = {'T', 'V', 'F', 'J', 'R', 'N', 'L', '1'};
// Magic, file size, offset, length (8 bytes each), then the checksum.
constexpr size_t kJournalHeaderSize = 8 + 8 + 8 + 8 + 8;
constexpr size_t kChecksumPosition = 32;
constexpr char kJournalSuffix[] = "-journal";

void PutU64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t ReadU64(ByteReader& r) {
  uint64_t low = ReadU32(r);
  return low | uint64_t{ReadU32(r)} << 32;
}

// FNV-1a over 8-byte words: a cut or zero-filled tail (what a crash leaves)
// changes it, and it costs little next to the disk writes it guards.
uint64_t Checksum(const uint8_t* header, const uint8_t* data, size_t size) {
  constexpr uint64_t kPrime = 0x100000001b3ULL;
  uint64_t h = 0xcbf29ce484222325ULL;
  for (size_t i = 0; i < kChecksumPosition; i += 8) {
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

// Restores the old bytes of record into file and forces them to the disk.
bool PutBack(const LockedFile& file, const JournalRecord& record) {
  return WriteAt(file, record.offset, record.old_bytes.data(), record.old_bytes.size()) &&
         SyncFile(file);
}

// With file open for writing under the exclusive lock: applies and removes a
// journal left beside res_file, or removes one that was never finished.
Rollback RollBack(const std::string& res_file, const LockedFile& file) {
  const std::string journal = JournalPath(res_file);
  if (!FileExists(journal)) return Rollback::None;
  uint64_t size = 0;
  std::vector<uint8_t> bytes;
  if (!FileSize(file, size) || !ReadWholeFile(journal, bytes, kJournalHeaderSize + size + 1))
    return Rollback::UnreadableJournal;
  JournalRecord record;
  if (!DecodeJournal(bytes.data(), bytes.size(), record) || record.file_size != size ||
      record.offset > size || record.old_bytes.size() > size - record.offset) {
    // Cut short: the run ended while writing it, before any byte of the file
    // changed. Of another size: not this file's.
    return RemoveFileDurably(journal) ? Rollback::None : Rollback::Stuck;
  }
  if (!PutBack(file, record) || !RemoveFileDurably(journal)) return Rollback::Stuck;
  return Rollback::Restored;
}

bool Done(Rollback rollback) {
  return rollback == Rollback::None || rollback == Rollback::Restored;
}

}  // namespace

std::vector<uint8_t> EncodeJournal(uint64_t file_size, uint64_t offset, const uint8_t* old_bytes,
                                   size_t size) {
  std::vector<uint8_t> out(kJournalHeaderSize + size);
  std::memcpy(out.data(), kJournalMagic, sizeof kJournalMagic);
  PutU64(out.data() + 8, file_size);
  PutU64(out.data() + 16, offset);
  PutU64(out.data() + 24, size);
  if (size > 0) std::memcpy(out.data() + kJournalHeaderSize, old_bytes, size);
  PutU64(out.data() + kChecksumPosition, Checksum(out.data(), old_bytes, size));
  return out;
}

bool DecodeJournal(const uint8_t* data, size_t size, JournalRecord& out) {
  ByteReader r = MakeReader(data, size);
  uint8_t magic[sizeof kJournalMagic];
  for (uint8_t& b : magic) b = ReadU8(r);
  const uint64_t file_size = ReadU64(r);
  const uint64_t offset = ReadU64(r);
  const uint64_t length = ReadU64(r);
  const uint64_t checksum = ReadU64(r);
  if (!r.ok || std::memcmp(magic, kJournalMagic, sizeof magic) != 0) return false;
  if (length != size - kJournalHeaderSize) return false;
  const uint8_t* old_bytes = data + kJournalHeaderSize;
  if (Checksum(data, old_bytes, static_cast<size_t>(length)) != checksum) return false;
  out.file_size = file_size;
  out.offset = offset;
  out.old_bytes.assign(old_bytes, old_bytes + length);
  return true;
}

std::string JournalPath(const std::string& res_file) {
  std::string target;
  if (!FollowLinks(res_file, target)) target = res_file;  // a loop opens nothing anyway
  return target + kJournalSuffix;
}

bool OpenRolledBack(const std::string& res_file, LockMode mode, LockedFile& file,
                    Rollback& rollback) {
  rollback = Rollback::None;
  if (!OpenLocked(res_file, mode, file)) return false;
  // Looked for under the lock: no run that holds it can be writing a journal.
  if (!FileExists(JournalPath(res_file))) return true;
  if (mode == LockMode::Shared) {
    CloseLocked(file);
    if (!OpenLocked(res_file, LockMode::Exclusive, file)) {
      rollback = Rollback::NoWriteAccess;
      return false;
    }
  }
  rollback = RollBack(res_file, file);
  bool ok = Done(rollback);
  if (ok && mode == LockMode::Shared) {
    CloseLocked(file);
    ok = static_cast<bool>(OpenLocked(res_file, LockMode::Shared, file));
  }
  if (!ok) CloseLocked(file);
  return ok;
}

bool JournaledWrite(const std::string& res_file, const LockedFile& file, uint64_t offset,
                    const uint8_t* data, size_t size) {
  uint64_t file_size = 0;
  JournalRecord record;
  record.offset = offset;
  record.old_bytes.resize(size);
  if (!FileSize(file, file_size) || !ReadAt(file, offset, record.old_bytes.data(), size))
    return false;
  record.file_size = file_size;
  const std::string journal = JournalPath(res_file);
  {
    const std::vector<uint8_t> bytes =
        EncodeJournal(file_size, offset, record.old_bytes.data(), size);
    if (!WriteFileDurably(journal, bytes.data(), bytes.size())) {
      RemoveFileDurably(journal);
      return false;
    }
  }
  if (!WriteAt(file, offset, data, size) || !SyncFile(file)) {
    // Back to the old bytes now, while the journal still guards them.
    if (PutBack(file, record)) RemoveFileDurably(journal);
    return false;
  }
  return RemoveFileDurably(journal);
}

}  // namespace talvo
