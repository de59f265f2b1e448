// Fuzzes the reading of a rollback journal and the check that it belongs to
// a file. The first 4 bytes of the input (little-endian) say how many of the
// rest are the journal; the others are the file. A journal is applied only
// when every byte of its region is its old or its new byte, some of each, and
// only to the file it names (its device aside: a file system mounted again
// gets another).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/byte_reader.h"

#include "resfile/journal_record.h"

namespace {

void Require(bool condition) {
  if (!condition) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace talvo;
  ByteReader r = MakeReader(data, size);
  const uint32_t declared = ReadU32(r);
  if (!r.ok) return 0;
  const size_t rest = size - 4;
  const size_t journal_size = rest == 0 ? 0 : declared % (rest + 1);
  // Exact-size copies, so that any read past the end is caught by ASan.
  const std::vector<uint8_t> journal(data + 4, data + 4 + journal_size);
  const std::vector<uint8_t> file(data + 4 + journal_size, data + size);

  JournalRecord record;
  if (DecodeJournal(journal.data(), journal.size(), record) != JournalFormat::Current) return 0;
  Require(record.old_bytes.size() == record.new_bytes.size());
  Require(EncodeJournal(record) == journal);

  const ByteSource source = SourceFromBytes(file.data(), file.size());
  FileIdentity other = record.identity;
  other.index ^= 1;
  Require(FitJournal(record, other, source) == JournalFit::OtherFile);

  const JournalFit fit = FitJournal(record, record.identity, source);
  FileIdentity remounted = record.identity;
  remounted.volume ^= 1;
  Require(FitJournal(record, remounted, source) == fit);
  const uint64_t length = record.old_bytes.size();
  const bool inside = record.file_size == file.size() && record.offset <= file.size() &&
                      length <= file.size() - record.offset;
  if (!inside) {
    Require(fit == JournalFit::OtherFile);
    return 0;
  }
  bool all_old = true, all_new = true, all_known = true;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t now = file[static_cast<size_t>(record.offset) + i];
    all_old = all_old && now == record.old_bytes[i];
    all_new = all_new && now == record.new_bytes[i];
    all_known = all_known && (now == record.old_bytes[i] || now == record.new_bytes[i]);
  }
  Require(fit == (all_old     ? JournalFit::Unchanged
                  : all_new   ? JournalFit::Complete
                  : all_known ? JournalFit::RollBack
                              : JournalFit::OtherImport));
  return 0;
}
