// Writes the shipped code tables: every double-byte code that a code page maps
// to a character, in code order, two bytes each with the high byte first.
//
//   make_codetables <folder>
//
// Codes that map to the Private Use Area are left out: they are the code
// pages' user-defined characters, which no installed face draws.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "os/file_io.h"

#include "text/code_page.h"
#include "text/code_page_decoder.h"

namespace {

struct ByteRange {
  int first;
  int last;
};

struct TableSpec {
  const char* file;
  int code_page;
  ByteRange leads;
  ByteRange trails;
  int subset_code_page;  // 0, or a code page that must map the code too
};

// The whole double-byte plane for the full code pages; the 94 x 94 square of
// the national standards (GB2312 only up to its last row, F7).
constexpr ByteRange kAnyLead = {0x81, 0xFE};
constexpr ByteRange kAnyTrail = {0x40, 0xFE};
constexpr ByteRange kRowsToF7 = {0xA1, 0xF7};
constexpr ByteRange kSquare = {0xA1, 0xFE};

constexpr TableSpec kTables[] = {
    {"gb2312.bin", 936, kRowsToF7, kSquare, talvo::kGb2312CodePage},
    {"gbk.bin", 936, kAnyLead, kAnyTrail, 0},
    {"big5.bin", 950, kAnyLead, kAnyTrail, 0},
    {"sjis.bin", 932, kAnyLead, kAnyTrail, 0},
    {"ksx1001.bin", 949, kSquare, kSquare, 0},
};

bool IsPrivateUse(uint32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

bool MapsToCharacter(talvo::CodePageDecoder& decoder, int lead, int trail) {
  uint32_t c = 0;
  return talvo::DecodeDoubleByte(decoder, static_cast<uint8_t>(lead), static_cast<uint8_t>(trail),
                                 c) &&
         c != 0 && !IsPrivateUse(c);
}

std::vector<uint8_t> BuildTable(const TableSpec& spec) {
  talvo::CodePageDecoderPtr decoder = talvo::OpenCodePageDecoder(spec.code_page);
  talvo::CodePageDecoderPtr subset;
  if (spec.subset_code_page != 0) subset = talvo::OpenCodePageDecoder(spec.subset_code_page);
  std::vector<uint8_t> bytes;
  for (int lead = spec.leads.first; lead <= spec.leads.last; ++lead) {
    for (int trail = spec.trails.first; trail <= spec.trails.last; ++trail) {
      if (!MapsToCharacter(*decoder, lead, trail)) continue;
      if (subset && !MapsToCharacter(*subset, lead, trail)) continue;
      bytes.push_back(static_cast<uint8_t>(lead));
      bytes.push_back(static_cast<uint8_t>(trail));
    }
  }
  return bytes;
}

void WriteTable(const std::string& folder, const TableSpec& spec) {
  std::vector<uint8_t> bytes = BuildTable(spec);
  std::string path = folder + "/" + spec.file;
  const talvo::FileResult saved = talvo::SafeWriteFile(path, bytes.data(), bytes.size());
  if (!saved) {
    throw std::runtime_error("cannot write " + path + ": " + talvo::DescribeFailure(saved));
  }
  std::printf("%s: %zu codes\n", spec.file, bytes.size() / 2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_codetables <folder>\n");
    return 2;
  }
  try {
    std::filesystem::create_directories(argv[1]);
    for (const TableSpec& spec : kTables) WriteTable(argv[1], spec);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_codetables: %s\n", e.what());
    return 1;
  }
  return 0;
}
