// Text files as a translator saves them, read a piece at a time: UTF-8 with or
// without a mark, UTF-16 little- or big-endian with a mark, and, without a
// mark and not valid UTF-8, the game's own code page (as its script files
// are). Lines end in CR LF, LF or CR. The reader hands on each character and
// each line end as it goes, so that a file of any length takes the memory of
// one piece.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "os/file_io.h"

#include "text/code_page_table.h"

namespace talvo {

// The bytes read from a file at a time.
constexpr size_t kTextPieceBytes = size_t{1} << 20;

enum class TextEncoding { Utf8, Utf8WithMark, Utf16Le, Utf16Be, CodePage };

// The encoding's name as messages and the report give it ("UTF-8",
// "UTF-16LE", "code page 936"); never fails.
std::string TextEncodingName(TextEncoding encoding, int code_page);

// What the reader hands on: each character (a Unicode code point; a mark at
// the file's start is none) and each line end. A text whose last line has no
// line end still ends that line.
struct TextSink {
  std::function<void(uint32_t character)> character;
  std::function<void()> line_end;
};

enum class TextReadOutcome {
  Read,
  Unreadable,  // the file cannot be opened or read (result says why)
  NotText,     // the bytes are none of the encodings: a zero character, a byte the code page
               // does not map, a lone surrogate or an odd byte in UTF-16 (at says where)
};

struct [[nodiscard]] TextReadResult {
  TextReadOutcome outcome = TextReadOutcome::Read;
  TextEncoding encoding = TextEncoding::Utf8;
  FileResult read;     // Unreadable: the open or read that failed
  uint64_t at = 0;     // NotText: the offset of the first byte that is no character
  uint64_t lines = 0;  // Read: the lines handed on
  uint64_t bytes = 0;  // the file's size
};

// Reads the text file at path and hands its characters to sink, the
// encoding told by its mark, else by whether the whole file is UTF-8, else
// the code page of table. A file found not to be text after some characters
// were handed on says NotText: the caller drops what it got. Never throws
// but what sink throws.
TextReadResult ReadTextFile(const std::string& path, const CodePageTable& table,
                            const TextSink& sink);

// The same for bytes held in memory (tests); never throws but what sink
// throws.
TextReadResult ReadTextBytes(const uint8_t* data, size_t size, const CodePageTable& table,
                             const TextSink& sink);

}  // namespace talvo
