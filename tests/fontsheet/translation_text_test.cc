// Text files read a piece at a time: each encoding Notepad saves, each line
// end, characters cut by a piece's end, and what is no text.
#include "fontsheet/translation_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace talvo {
namespace {

// The characters read, a line end as '|'.
struct Collected {
  std::u32string text;
  TextSink Sink() {
    TextSink sink;
    sink.character = [this](uint32_t c) { text += static_cast<char32_t>(c); };
    sink.line_end = [this] { text += U'|'; };
    return sink;
  }
};

const CodePageTable& Gbk() {
  static const CodePageTable table = BuildCodePageTable(936);
  return table;
}

TextReadResult ReadBytes(const std::string& bytes, Collected& got) {
  return ReadTextBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), Gbk(),
                       got.Sink());
}

TEST(TranslationText, EncodingsAndLineEnds) {
  struct Case {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
    std::u32string text;
    uint64_t lines;
  } cases[] = {
      {"UTF-8, LF, no end on the last line", "\xE4\xB8\xAD\n\xE6\x96\x87", TextEncoding::Utf8,
       U"\u4E2D|\u6587|", 2},
      {"UTF-8 with a mark, CR LF",
       "\xEF\xBB\xBF"
       "a\r\nb\r\n",
       TextEncoding::Utf8WithMark, U"a|b|", 2},
      {"CR alone, and an empty line", "a\r\rb", TextEncoding::Utf8, U"a||b|", 3},
      {"LF CR is two line ends", "a\n\rb", TextEncoding::Utf8, U"a||b|", 3},
      {"UTF-16LE with a pair", talvo_test::Utf16WithMark(u"\u4E2D\r\n\xD83D\xDE00", false),
       TextEncoding::Utf16Le, U"\u4E2D|\U0001F600|", 2},
      {"UTF-16BE", talvo_test::Utf16WithMark(u"ab\n", true), TextEncoding::Utf16Be, U"ab|", 1},
      {"code page: GBK bytes are no UTF-8", "\xD6\xD0\xCE\xC4\r\nA", TextEncoding::CodePage,
       U"\u4E2D\u6587|A|", 2},
      {"empty", "", TextEncoding::Utf8, U"", 0},
      {"a mark alone", "\xEF\xBB\xBF", TextEncoding::Utf8WithMark, U"", 0},
  };
  for (const Case& c : cases) {
    Collected got;
    const TextReadResult read = ReadBytes(c.bytes, got);
    EXPECT_EQ(read.outcome, TextReadOutcome::Read) << c.what;
    EXPECT_EQ(read.encoding, c.encoding) << c.what;
    EXPECT_TRUE(got.text == c.text) << c.what;
    EXPECT_EQ(read.lines, c.lines) << c.what;
  }
}

TEST(TranslationText, WhatIsNoTextSaysWhere) {
  struct Case {
    const char* what;
    std::string bytes;
    uint64_t at;
  } cases[] = {
      {"a zero byte in UTF-8", std::string("ab\0c", 4), 2},
      {"a zero byte in the code page", std::string("\xD6\xD0\0", 3), 2},
      {"a lead byte at the end", "ab\xD6", 2},
      {"a lead byte before no trail", "\xD6\x0A", 0},
      {"UTF-16 with an odd last byte", talvo_test::Utf16WithMark(u"ab", false) + "x", 6},
      {"UTF-16 with a lone low surrogate", talvo_test::Utf16WithMark(u"a\xDC00", false), 4},
      {"UTF-16 with a lone high surrogate",
       talvo_test::Utf16WithMark(u"\xD800"
                                 u"a",
                                 true),
       2},
      {"UTF-16 with a zero unit", talvo_test::Utf16WithMark(std::u16string(u"a\0", 2), false), 4},
  };
  for (const Case& c : cases) {
    Collected got;
    const TextReadResult read = ReadBytes(c.bytes, got);
    EXPECT_EQ(read.outcome, TextReadOutcome::NotText) << c.what;
    EXPECT_EQ(read.at, c.at) << c.what;
  }
}

// A character whose bytes a piece's end cuts is read whole, in each encoding.
TEST(TranslationText, CharactersAcrossPieces) {
  struct Case {
    const char* what;
    std::string head;  // before the padding
    std::string unit;  // one character, repeated after it
    std::u32string character;
  } cases[] = {
      {"UTF-8 of three bytes", "", "\xE4\xB8\xAD", U"\u4E2D"},
      {"UTF-8 of four bytes", "", "\xF0\x9F\x98\x80", U"\U0001F600"},
      {"UTF-16 pair", "\xFF\xFE", std::string("\x3D\xD8\x00\xDE", 4), U"\U0001F600"},
      {"GBK pair", "\xD6\xD0", "\xD6\xD0", U"\u4E2D"},
  };
  talvo_test::TempDir dir;
  for (const Case& c : cases) {
    // The padding puts one unit across the end of the first piece: a byte
    // before it for the pieces to cut each unit after a different byte.
    for (size_t shift = 1; shift < c.unit.size(); ++shift) {
      std::string bytes = c.head;
      while (bytes.size() + c.unit.size() <= kTextPieceBytes - shift) bytes += c.unit;
      const size_t units = (bytes.size() - c.head.size()) / c.unit.size();
      const size_t padding = kTextPieceBytes - shift - bytes.size();
      // ASCII padding keeps UTF-8 valid and GBK readable; UTF-16 takes
      // whole units, so its shift comes from the pair itself.
      if (c.head == "\xFF\xFE") {
        bytes += std::string(padding & ~size_t{1}, 'x');
        for (size_t k = 0; k + 1 < (padding & ~size_t{1}); k += 2) bytes[bytes.size() - 1 - k] = 0;
      } else {
        bytes += std::string(padding, 'x');
      }
      for (int k = 0; k < 4; ++k) bytes += c.unit;
      const std::string path = dir.File("t.txt");
      talvo_test::WriteText(path, bytes);
      Collected got;
      const TextReadResult read = ReadTextFile(path, Gbk(), got.Sink());
      ASSERT_EQ(read.outcome, TextReadOutcome::Read) << c.what << " " << shift;
      std::u32string tail;
      for (int k = 0; k < 4; ++k) tail += c.character;
      tail += U"|";
      ASSERT_GE(got.text.size(), tail.size());
      EXPECT_TRUE(got.text.substr(got.text.size() - tail.size()) == tail) << c.what << " " << shift;
      EXPECT_TRUE(got.text.substr(0, units) == std::u32string(units, c.character[0]))
          << c.what << " " << shift;
    }
  }
}

TEST(TranslationText, AMissingFileIsUnreadable) {
  talvo_test::TempDir dir;
  Collected got;
  const TextReadResult read = ReadTextFile(dir.File("none.txt"), Gbk(), got.Sink());
  EXPECT_EQ(read.outcome, TextReadOutcome::Unreadable);
  EXPECT_EQ(read.read.outcome, FileOutcome::NotFound);
}

}  // namespace
}  // namespace talvo
