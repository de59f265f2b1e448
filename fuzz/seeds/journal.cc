// The journal's length, the journal, then the file it is checked against: a
// journal of each fit, and journals cut or changed.
#include "resfile/journal_record.h"

#include "seeds/fuzz_seeds.h"
#include "support/res_builder.h"

namespace fuzz_seeds {

namespace {

// Byte i is (i * 31 + seed) mod 256, so seed 1 gives 1, 32, 63, 94, and different seeds give
// different contents of one length.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(i * 31 + seed);
  return v;
}

// A 4-byte little-endian journal length comes first, so the target can tell where the journal ends
// and the file begins even when the journal itself is cut.
std::vector<uint8_t> Input(const std::vector<uint8_t>& journal, const std::vector<uint8_t>& file) {
  std::vector<uint8_t> input;
  res_test::PutLE(input, journal.size(), 4);
  input.insert(input.end(), journal.begin(), journal.end());
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

}  // namespace

std::vector<Seed> Seeds() {
  const std::vector<uint8_t> old_file = Pattern(64, 1);
  talvo::JournalRecord record;
  // The record covers bytes 10 to 29 of the 64-byte file, and its old bytes are the file's own
  // bytes there.
  record.file_size = old_file.size();
  record.offset = 10;
  record.identity = {7, 99};
  record.old_bytes.assign(old_file.begin() + 10, old_file.begin() + 30);
  record.new_bytes = Pattern(20, 50);
  const std::vector<uint8_t> journal = talvo::EncodeJournal(record);
  std::vector<uint8_t> new_file = old_file;
  // The file with the record fully applied.
  std::copy(record.new_bytes.begin(), record.new_bytes.end(), new_file.begin() + 10);
  std::vector<uint8_t> torn = old_file;
  // Only the first 7 of the 20 new bytes are written, at offsets 10 to 16.
  std::copy(record.new_bytes.begin(), record.new_bytes.begin() + 7, torn.begin() + 10);
  std::vector<uint8_t> other = old_file;
  // Byte 15 lies inside the region, so this file matches neither the old bytes nor the new ones.
  other[15] ^= 0xFF;
  const std::vector<uint8_t> cut(journal.begin(), journal.end() - 1);
  std::vector<uint8_t> changed = journal;
  // Flips one bit near the end of the encoded journal and leaves its length as it was.
  changed[changed.size() - 3] ^= 1;
  talvo::JournalRecord empty;
  // An offset equal to the file size and no bytes give a zero-length region at the very end of a
  // 10-byte file.
  empty.file_size = 10;
  empty.offset = 10;
  return {
      {"unchanged", Input(journal, old_file)},
      {"complete", Input(journal, new_file)},
      {"torn", Input(journal, torn)},
      {"another import", Input(journal, other)},
      {"another size", Input(journal, Pattern(63, 1))},
      {"cut short", Input(cut, old_file)},
      {"changed", Input(changed, old_file)},
      {"empty region", Input(talvo::EncodeJournal(empty), Pattern(10, 3))},
  };
}

}  // namespace fuzz_seeds
