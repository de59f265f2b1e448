// The code tables that ship beside the tool, known by their content: each was
// made from one code page, and drawing it with a font that reads its bytes in
// another code page turns its characters into others or into pairs of
// single-byte characters. The files keep their plain layout (code_table.h);
// a table is recognised by its length and a 64-bit hash of its bytes, so that
// a renamed copy is still known and an edited one no longer is.
#pragma once

#include <cstdint>

#include "fontsheet/code_table.h"

namespace talvo {

struct ShippedCodeTable {
  const char* file;        // the name it ships under in the CodeTable folder
  uint64_t size;           // its length in bytes
  uint64_t hash;           // CodeTableHash of its bytes
  int code_page;           // the code page whose characters it lists
  int charset;             // the Charset= that reads its bytes in that code page
  const char* characters;  // what it holds, for messages ("GB2312", "Shift-JIS")
};

// The 64-bit FNV-1a hash of the table's bytes; never fails.
uint64_t CodeTableHash(const WordCodeTable& table);

// The shipped table whose bytes these are; null for any other table. Never
// fails.
const ShippedCodeTable* RecognizeCodeTable(const WordCodeTable& table);

// Every shipped table, for tests and messages; count set to their number.
const ShippedCodeTable* ShippedCodeTables(size_t& count);

}  // namespace talvo
