// Code table files: a plain list of big-endian 16-bit character codes whose
// position is also the number of the code's cell on the font sheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os/file_io.h"

namespace talvo {

// Only the first 65,536 entries can be addressed by a 16-bit code index.
constexpr uint32_t kMaxAddressableCodes = 65536;

struct WordCodeTable {
  std::vector<uint8_t> bytes;  // the whole file
  FileResult read;             // how its read ended; a failed read leaves bytes empty
};

// exe_folder (ending in a separator) + "CodeTable", a folder separator and the
// name as typed; never fails.
std::string CodeTablePath(const std::string& exe_folder, const std::string& word_code_file);

// The whole file in one read; a file that cannot be opened or read gives an
// empty table whose read says why.
WordCodeTable LoadWordCodeTable(const std::string& path);

// File size div 2 (at most kMaxAddressableCodes); an odd last byte belongs to no entry.
uint32_t CodeCount(const WordCodeTable& table);

// Entry index (below CodeCount) as 256 * high byte + low byte.
uint16_t CodeAt(const WordCodeTable& table, uint32_t index);

// The two bytes of entry index (below CodeCount), high byte first, as drawn text.
std::string BytesAt(const WordCodeTable& table, uint32_t index);

}  // namespace talvo
