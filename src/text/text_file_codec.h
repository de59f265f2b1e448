// The encodings of a text file that people edit (the settings file, a list of
// translations): UTF-8 with or without a byte-order mark, UTF-16 little- or
// big-endian with one, or a code page, as Notepad writes them; and the
// conversions between their bytes and UTF-8 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/code_page_decoder.h"

namespace talvo {

enum class TextFileEncoding {
  Utf8,          // no byte-order mark, valid UTF-8 (plain ASCII too)
  Utf8WithMark,  // EF BB BF
  Utf16Le,       // FF FE
  Utf16Be,       // FE FF
  AnsiCodePage,  // no mark and not valid UTF-8
};

// The encoding of file bytes, by their mark and, without one, by whether they
// are valid UTF-8; never fails.
TextFileEncoding DetectTextFileEncoding(const uint8_t* data, size_t size);

// The number of bytes of the encoding's byte-order mark (0 for none); never
// fails.
size_t ByteOrderMarkSize(TextFileEncoding encoding);

// UTF-16 bytes (after their mark) as UTF-8, a lone surrogate kept, so that
// editing the text and encoding it again gives every other unit back. An odd
// last byte belongs to no unit and is left out. Never fails.
std::string DecodeUtf16Bytes(const uint8_t* data, size_t size, bool big_endian);

// UTF-8 text as UTF-16 bytes appended to out, a lone surrogate kept as
// DecodeUtf16Bytes keeps it; false (out unspecified) on text that is not UTF-8.
bool EncodeUtf16Bytes(const std::string& text, bool big_endian, std::vector<uint8_t>& out);

// The bytes of a code page as UTF-8; bytes the code page does not map are
// dropped. Throws CodePageError when the system cannot convert it.
std::string DecodeCodePageText(const std::string& bytes, int code_page);

// The bytes of one character in the decoder's code page, appended to out:
// itself below 0x80, else the byte or byte pair that decodes to it. False
// when there is none. Never fails.
bool EncodeCodePageChar(CodePageDecoder& decoder, uint32_t code_point, std::string& out);

// UTF-8 text in the decoder's code page, appended to out; false (out
// unspecified) when a character has no bytes there or the text is not UTF-8.
bool EncodeCodePageText(CodePageDecoder& decoder, const std::string& text, std::string& out);

// UTF-8 text (lone surrogates allowed) in a code page, with '?' for each
// character it lacks, as the system's ANSI functions convert wide text. Text
// in ASCII, and any text for the UTF-8 code page 65001, is returned as it is.
// Throws CodePageError when the system cannot convert the code page.
std::string CodePageTextOrQuestionMarks(const std::string& text, int code_page);

}  // namespace talvo
