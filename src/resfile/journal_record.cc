#include "resfile/journal_record.h"

#include <cstring>

#include "base/byte_reader.h"

namespace talvo {

namespace {

constexpr uint8_t kJournalMagic[8] = {'T', 'V', 'F', 'J', 'R', 'N', 'L', '2'};
// The first format: magic, file size, offset, length, checksum, old bytes.
constexpr uint8_t kOlderMagic[8] = {'T', 'V', 'F', 'J', 'R', 'N', 'L', '1'};
// Magic, file size, offset, length, volume, index, checksum of the new
// bytes (8 bytes each), then the checksum of the rest.
constexpr size_t kJournalHeaderSize = 8 * 8;
constexpr size_t kChecksumPosition = 7 * 8;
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
  return CompareJournalRegion(record, source);
}

JournalFit CompareJournalRegion(const JournalRecord& record, const ByteSource& source) {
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

uint64_t MaxJournalSize(uint64_t file_size) {
  const uint64_t half = (UINT64_MAX - kJournalHeaderSize) / 2;
  return file_size > half ? UINT64_MAX : kJournalHeaderSize + 2 * file_size;
}

}  // namespace talvo
