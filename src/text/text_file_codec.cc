/*
 * Works out how an edited text file is encoded, from its byte-order mark or, without one, from
 * whether its bytes are valid UTF-8, and converts between those bytes and UTF-8 text. UTF-16 goes
 * through the UTF-8 helpers with lone surrogates kept, so a decode followed by an encode gives the
 * same units back. Code-page text is decoded by an opened CodePageDecoder. Encoding has no reverse
 * table: it searches the decoder's byte values for one that decodes to each character, and
 * CodePageTextOrQuestionMarks puts '?' wherever that search finds nothing.
 */
#include "text/text_file_codec.h"

#include <string_view>

#include "base/utf8.h"

#include "text/code_page.h"

namespace talvo {

namespace {

// The code page number under which Windows runs with UTF-8 as its ANSI code page.
constexpr int kUtf8CodePage = 65001;

}  // namespace

TextFileEncoding DetectTextFileEncoding(const uint8_t* data, size_t size) {
  // The mark is checked before validity, so EF BB BF followed by valid UTF-8 is Utf8WithMark, not
  // Utf8; a mark cut short counts as no mark.
  switch (TextMarkOf(data, size)) {
    case TextMark::kUtf8: return TextFileEncoding::Utf8WithMark;
    case TextMark::kUtf16Le: return TextFileEncoding::Utf16Le;
    case TextMark::kUtf16Be: return TextFileEncoding::Utf16Be;
    case TextMark::kNone: break;
  }
  // Empty input and plain ASCII are valid UTF-8 and give Utf8; "Caf\xE9" is not valid UTF-8 and
  // gives AnsiCodePage.
  return IsUtf8(std::string_view(reinterpret_cast<const char*>(data), size))
             ? TextFileEncoding::Utf8
             : TextFileEncoding::AnsiCodePage;
}

size_t ByteOrderMarkSize(TextFileEncoding encoding) {
  switch (encoding) {
    case TextFileEncoding::Utf8WithMark: return TextMarkSize(TextMark::kUtf8);
    case TextFileEncoding::Utf16Le: return TextMarkSize(TextMark::kUtf16Le);
    case TextFileEncoding::Utf16Be: return TextMarkSize(TextMark::kUtf16Be);
    case TextFileEncoding::Utf8:
    case TextFileEncoding::AnsiCodePage: break;
  }
  return 0;
}

std::string DecodeUtf16Bytes(const uint8_t* data, size_t size, bool big_endian) {
  return Utf8FromUtf16(Utf16Units(data, size, big_endian), Surrogates::kKept);
}

bool EncodeUtf16Bytes(const std::string& text, bool big_endian, std::vector<uint8_t>& out) {
  std::u16string units;
  // The whole text is converted before any byte is appended, so a false return from this call adds
  // nothing to out.
  if (!Utf16FromUtf8(text, units, Surrogates::kKept)) return false;
  for (char16_t unit : units) {
    // Each unit becomes two bytes; for example, 0x4E2D is written 4E 2D big-endian and 2D 4E
    // little-endian.
    const uint8_t high = static_cast<uint8_t>(unit >> 8), low = static_cast<uint8_t>(unit);
    out.push_back(big_endian ? high : low);
    out.push_back(big_endian ? low : high);
  }
  return true;
}

std::string DecodeCodePageText(const std::string& bytes, int code_page) {
  CodePageDecoderPtr decoder = OpenCodePageDecoder(code_page);
  std::string text;
  for (uint32_t cp : DecodeCodeBytes(*decoder, bytes)) AppendUtf8(text, cp);
  return text;
}

bool EncodeCodePageChar(CodePageDecoder& decoder, uint32_t code_point, std::string& out) {
  // Below 0x80 the code point is written as itself, without asking the decoder.
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
    return true;
  }
  // Each high byte is tried in turn, and the first one that decodes to exactly this single code
  // point wins.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char b = static_cast<char>(byte);
    CodePoints got;
    if (ConvertCodeBytes(decoder, &b, 1, got) && got.count == 1 && got.chars[0] == code_point) {
      out += b;
      return true;
    }
  }
  if (!IsDoubleByteCodePage(DecoderCodePage(decoder))) return false;
  // Leads 0x81..0xFE and trails 0x40..0xFE give 126 x 191 = 24066 lookups for a character that no
  // pair decodes to.
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      uint32_t found;
      if (DecodeDoubleByte(decoder, static_cast<uint8_t>(lead), static_cast<uint8_t>(trail),
                           found) &&
          found == code_point) {
        out += static_cast<char>(lead);
        out += static_cast<char>(trail);
        return true;
      }
    }
  }
  return false;
}

bool EncodeCodePageText(CodePageDecoder& decoder, const std::string& text, std::string& out) {
  uint32_t cp;
  // Stops at the first character that is not UTF-8 or has no bytes; the bytes of earlier
  // characters stay in out.
  for (size_t i = 0; i < text.size();)
    if (!NextUtf8Char(text, i, cp) || !EncodeCodePageChar(decoder, cp, out)) return false;
  return true;
}

std::string CodePageTextOrQuestionMarks(const std::string& text, int code_page) {
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
  // Both early returns come before a decoder is opened, so neither can throw CodePageError.
  if (ascii || code_page == kUtf8CodePage) return text;
  CodePageDecoderPtr decoder = OpenCodePageDecoder(code_page);
  std::string out;
  uint32_t cp;
  for (size_t i = 0; i < text.size();) {
    // NextUtf8Char leaves i where it was on bytes that form no character, so the step below is
    // what moves past each bad byte, one '?' per byte.
    if (!NextUtf8Char(text, i, cp, Surrogates::kKept)) {
      ++i;  // not reached for text decoded from UTF-16
      cp = '?';
    }
    if (!EncodeCodePageChar(*decoder, cp, out)) out += '?';
  }
  return out;
}

}  // namespace talvo
