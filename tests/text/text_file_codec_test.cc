/*
 * Checks the text-file codec in four areas: which encoding a byte string is detected as, how many
 * mark bytes each encoding has, UTF-16 bytes decoded to UTF-8 and back in both byte orders, and
 * UTF-8 converted to and from Windows code pages. Each test runs tables of fixed byte strings
 * through the codec and compares the results with expected values.
 */
#include "text/text_file_codec.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"

namespace talvo {
namespace {

// A byte order mark decides the encoding first. Without one, input that is valid UTF-8 all the way
// through counts as Utf8, and that includes the empty string. Any invalid sequence makes it
// AnsiCodePage.
TEST(TextFileCodec, DetectedByMarkThenByUtf8Validity) {
  struct Case {
    std::string bytes;
    TextFileEncoding encoding;
  } cases[] = {
      {"", TextFileEncoding::Utf8},
      {"[S]\r\nk=1\r\n", TextFileEncoding::Utf8},
      {"\xEF\xBB\xBF", TextFileEncoding::Utf8WithMark},
      {"\xFF\xFE", TextFileEncoding::Utf16Le},
      {"\xFE\xFF", TextFileEncoding::Utf16Be},
      {"\xC3\xA9", TextFileEncoding::Utf8},
      {"\xC3", TextFileEncoding::AnsiCodePage},              // cut short
      {"\xC0\xAF", TextFileEncoding::AnsiCodePage},          // overlong
      {"\xED\xA0\x80", TextFileEncoding::AnsiCodePage},      // a surrogate
      {"\xF4\x90\x80\x80", TextFileEncoding::AnsiCodePage},  // past U+10FFFF
      {"\xE9t\xE9", TextFileEncoding::AnsiCodePage},
  };
  for (const Case& c : cases) {
    // The detector takes unsigned bytes, so the string's own buffer is reinterpreted in place.
    const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
    // Streaming the bytes into the message shows which row of the table failed.
    EXPECT_EQ(DetectTextFileEncoding(data, c.bytes.size()), c.encoding) << c.bytes;
  }
}
// The mark size is the number of leading bytes to skip before the text starts. The two encodings
// that have no mark give 0.
TEST(TextFileCodec, MarkSizes) {
  EXPECT_EQ(ByteOrderMarkSize(TextFileEncoding::Utf8), 0u);
  EXPECT_EQ(ByteOrderMarkSize(TextFileEncoding::Utf8WithMark), 3u);
  EXPECT_EQ(ByteOrderMarkSize(TextFileEncoding::Utf16Le), 2u);
  EXPECT_EQ(ByteOrderMarkSize(TextFileEncoding::Utf16Be), 2u);
  EXPECT_EQ(ByteOrderMarkSize(TextFileEncoding::AnsiCodePage), 0u);
}

// UTF-16 bytes decode and encode back unit for unit, a lone surrogate too;
// an odd last byte is no unit.
TEST(TextFileCodec, Utf16BytesRoundTrip) {
  const struct {
    std::string bytes;  // little-endian
    bool big_endian;
    std::string text;
  } cases[] = {
      {std::string("A\0\x57\x5B", 4), false, "A\xE5\xAD\x97"},
      {std::string("\0A\x5B\x57", 4), true, "A\xE5\xAD\x97"},
      {std::string("\x3D\xD8\x00\xDE", 4), false, "\xF0\x9F\x98\x80"},  // a pair
      {std::string("\x00\xD8x\0", 4), false, "\xED\xA0\x80x"},          // a lone high surrogate
  };
  for (const auto& c : cases) {
    const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
    EXPECT_EQ(DecodeUtf16Bytes(data, c.bytes.size(), c.big_endian), c.text);
    // The decode of size - 2 bytes serves as the expected value, so each case checks the
    // odd-length rule without needing a second expected string.
    EXPECT_EQ(DecodeUtf16Bytes(data, c.bytes.size() - 1, c.big_endian),
              DecodeUtf16Bytes(data, c.bytes.size() - 2, c.big_endian));
    std::vector<uint8_t> back;
    // ASSERT ends the whole test here, which skips the remaining cases, because the comparison on
    // the next line means nothing after a failed encode.
    ASSERT_TRUE(EncodeUtf16Bytes(c.text, c.big_endian, back));
    EXPECT_EQ(std::string(back.begin(), back.end()), c.bytes);
  }
  std::vector<uint8_t> out;
  // 0xFF never occurs in valid UTF-8, so encoding returns false.
  EXPECT_FALSE(EncodeUtf16Bytes("\xFF", false, out));
}

TEST(TextFileCodec, CodePageTextBothWays) {
  EXPECT_EQ(DecodeCodePageText("/\xD3\xCE\xCF\xB7", 936), "/\xE6\xB8\xB8\xE6\x88\x8F");
  const struct {
    const char* text;
    int code_page;
    const char* shown;
  } cases[] = {
      {"plain", 936, "plain"},
      {"/\xE6\xB8\xB8\xE6\x88\x8F", 936, "/\xD3\xCE\xCF\xB7"},
      {"caf\xC3\xA9", 1252, "caf\xE9"},
      {"\xE6\xB8\xB8"
       "A",
       1252, "?A"},                             // a character 1252 lacks
      {"\xE6\xB8\xB8", 65001, "\xE6\xB8\xB8"},  // UTF-8 as the code page
      {"\xED\xA0\x80", 1252, "?"},              // a lone surrogate
  };
  // Each character the code page cannot hold becomes a single '?'. With code page 65001 the UTF-8
  // text passes through unchanged.
  for (const auto& c : cases) EXPECT_EQ(CodePageTextOrQuestionMarks(c.text, c.code_page), c.shown);
  // Strict encoding goes through an opened decoder. Unlike the question-mark form, it reports
  // failure instead of substituting.
  CodePageDecoderPtr decoder = OpenCodePageDecoder(936);
  std::string bytes;
  EXPECT_TRUE(EncodeCodePageText(*decoder, "/\xE6\xB8\xB8\xE6\x88\x8F", bytes));
  EXPECT_EQ(bytes, "/\xD3\xCE\xCF\xB7");
  EXPECT_FALSE(EncodeCodePageText(*decoder, "\xF0\x9F\x98\x80", bytes));  // none in 936
  // A code page number that cannot be opened throws Error instead of falling back to question
  // marks.
  EXPECT_THROW(CodePageTextOrQuestionMarks("\xE6\xB8\xB8", 12345), Error);
}

}  // namespace
}  // namespace talvo
