#include "fontsheet/code_table.h"

#include "os/file_io.h"
#include "os/path_rules.h"

namespace talvo {

std::string CodeTablePath(const std::string& exe_folder, const std::string& word_code_file) {
  return exe_folder + "CodeTable" + FolderSeparator() + word_code_file;
}

WordCodeTable LoadWordCodeTable(const std::string& path) {
  WordCodeTable table;
  // Entries past the addressable ones can never be drawn, so a huge file
  // costs no more than a full table.
  table.read = ReadWholeFile(path, table.bytes, 2 * uint64_t{kMaxAddressableCodes});
  return table;
}

// At most kMaxAddressableCodes, since only that much of a file is read.
uint32_t CodeCount(const WordCodeTable& table) {
  return static_cast<uint32_t>(table.bytes.size() / 2);
}

uint16_t CodeAt(const WordCodeTable& table, uint32_t index) {
  return static_cast<uint16_t>(table.bytes[2 * index] << 8 | table.bytes[2 * index + 1]);
}

std::string BytesAt(const WordCodeTable& table, uint32_t index) {
  return std::string(reinterpret_cast<const char*>(&table.bytes[2 * index]), 2);
}

}  // namespace talvo
