/*
 * Converts text between UTF-8, UTF-16 and code points, and reads the byte-order mark and units of
 * raw file bytes. AppendUtf8 and AppendUtf16 encode one code point, while NextUtf8Char and
 * NextUtf16Char decode one character and move a cursor past it. Utf8FromUtf16 and Utf16FromUtf8
 * loop over those decoders and apply the Surrogates rule. For a file, TextMarkOf finds the mark,
 * TextMarkSize says how many bytes to skip, and Utf16Units turns the rest into units. No state is
 * shared between calls.
 */
#include "base/utf8.h"

namespace talvo {

namespace {

constexpr uint32_t kHighFirst = 0xD800, kHighLast = 0xDBFF;
constexpr uint32_t kLowFirst = 0xDC00, kLowLast = 0xDFFF;
constexpr uint32_t kFirstSupplementary = 0x10000;

}  // namespace

// The byte count follows from the code point's range: U+00E9 gives 0xC0 | 0x03 and 0x80 | 0x29,
// that is C3 A9, and a surrogate such as D800 takes the three-byte branch as ED A0 80.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// U+1F600 less 0x10000 is 0xF600, which splits into D800 + 0x3D and DC00 + 0x200, that is D83D
// DE00.
void AppendUtf16(std::u16string& out, uint32_t cp) {
  if (cp < kFirstSupplementary) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= kFirstSupplementary;
    out += static_cast<char16_t>(kHighFirst + (cp >> 10));
    out += static_cast<char16_t>(kLowFirst + (cp & 0x3FF));
  }
}

uint32_t NextUtf16Char(std::u16string_view text, size_t& at) {
  // The cursor passes the first unit at once, and a following unit is taken only when it is a low
  // surrogate; otherwise the unit comes back alone and the next call reads the one after it.
  const uint32_t unit = text[at++];
  if (unit >= kHighFirst && unit <= kHighLast && at < text.size() && text[at] >= kLowFirst &&
      text[at] <= kLowLast) {
    // D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
    return kFirstSupplementary + ((unit - kHighFirst) << 10) + (text[at++] - kLowFirst);
  }
  return unit;
}

bool NextUtf8Char(std::string_view text, size_t& at, uint32_t& cp, Surrogates surrogates) {
  const uint8_t lead = static_cast<uint8_t>(text[at]);
  size_t length;
  uint32_t least, value;
  // The lead ranges leave out continuation bytes, C0 and C1 (which only start overlong forms) and
  // F5 to FF (which start values beyond U+10FFFF).
  if (lead < 0x80) {
    cp = lead;
    ++at;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, least = 0x80, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, least = 0x800, value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, least = kFirstSupplementary, value = lead & 0x07;
  } else {
    return false;
  }
  // The whole character must fit before any continuation byte is read; at lies inside text, so the
  // subtraction cannot wrap.
  if (text.size() - at < length) return false;
  for (size_t k = 1; k < length; ++k) {
    const uint8_t next = static_cast<uint8_t>(text[at + k]);
    if ((next & 0xC0) != 0x80) return false;
    value = value << 6 | (next & 0x3F);
  }
  // This rejects overlong forms and out-of-range values: F4 90 80 80 decodes to 0x110000, above
  // the maximum.
  if (value < least || value > kMaxCodePoint) return false;
  // Under kKept an encoded surrogate such as ED A0 80 is accepted as its unit, which reverses what
  // AppendUtf8 writes for it.
  if (IsSurrogate(value) && surrogates == Surrogates::kStrict) return false;
  cp = value;
  at += length;
  return true;
}

bool IsUtf8(std::string_view text) {
  uint32_t cp;
  for (size_t at = 0; at < text.size();)
    if (!NextUtf8Char(text, at, cp)) return false;
  return true;
}

std::string Utf8FromUtf16(std::u16string_view text, Surrogates surrogates) {
  std::string out;
  // Each unit yields at least one byte, so the text's length is a floor for the output.
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    uint32_t cp = NextUtf16Char(text, at);
    // Pairs were already joined by NextUtf16Char, so only unpaired units reach this point; under
    // kStrict they become EF BF BD.
    if (IsSurrogate(cp) && surrogates == Surrogates::kStrict) cp = kReplacementCharacter;
    AppendUtf8(out, cp);
  }
  return out;
}

bool Utf16FromUtf8(std::string_view text, std::u16string& out, Surrogates surrogates) {
  out.clear();
  out.reserve(text.size());
  uint32_t cp;
  for (size_t at = 0; at < text.size();) {
    if (!NextUtf8Char(text, at, cp, surrogates)) {
      // Clearing out on failure leaves no partial text for the caller to use.
      out.clear();
      return false;
    }
    AppendUtf16(out, cp);
  }
  return true;
}

TextMark TextMarkOf(const uint8_t* data, size_t size) {
  // The three marks differ in their first byte, so at most one test can match.
  if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) return TextMark::kUtf8;
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) return TextMark::kUtf16Le;
  if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) return TextMark::kUtf16Be;
  return TextMark::kNone;
}

size_t TextMarkSize(TextMark mark) {
  switch (mark) {
    case TextMark::kUtf8: return 3;
    case TextMark::kUtf16Le:
    case TextMark::kUtf16Be: return 2;
    case TextMark::kNone: break;
  }
  return 0;
}

std::u16string Utf16Units(const uint8_t* data, size_t size, bool big_endian) {
  std::u16string units;
  units.reserve(size / 2);
  // The loop needs two bytes per unit: 5 bytes give the units from bytes 0-1 and 2-3.
  for (size_t i = 0; i + 1 < size; i += 2) {
    units += big_endian ? static_cast<char16_t>(data[i] << 8 | data[i + 1])
                        : static_cast<char16_t>(data[i + 1] << 8 | data[i]);
  }
  return units;
}

}  // namespace talvo
