// Unicode text forms. The tool keeps every text in UTF-8; the system's wide
// calls, settings files saved as UTF-16, the registry and font links hold
// UTF-16. Every conversion between the two forms is made here, on every
// system, by one set of rules.
//
// Surrogates. A high surrogate followed by a low one is one character in
// every conversion. UTF-16 can also hold a surrogate without its partner,
// which no valid UTF-8 text can; what becomes of it is chosen per use:
// - Surrogates::kStrict, for text that is shown, compared or handed to the
//   system (paths, face names, registry values, diagnostics): a lone
//   surrogate read from UTF-16 becomes U+FFFD, and UTF-8 that encodes a
//   surrogate is not valid UTF-8.
// - Surrogates::kKept, for text that is written back where it was read (a
//   UTF-16 settings file): a lone surrogate becomes its own three bytes
//   (ED A0 80 to ED BF BF), which read back as that unit, so that the text
//   goes back unit for unit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace talvo {

enum class Surrogates { kStrict, kKept };

constexpr uint32_t kReplacementCharacter = 0xFFFD;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

inline bool IsSurrogate(uint32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// Appends code point cp (at most kMaxCodePoint) as UTF-8, a surrogate as its
// own three bytes; never fails.
void AppendUtf8(std::string& out, uint32_t cp);

// Appends code point cp (at most kMaxCodePoint) as UTF-16: one unit, or a
// pair above U+FFFF; never fails.
void AppendUtf16(std::u16string& out, uint32_t cp);

// The character of UTF-16 text that starts at `at` (which must lie inside
// it), and moves `at` past it: a surrogate pair as one character, any other
// unit (a lone surrogate too) as itself. Never fails.
uint32_t NextUtf16Char(std::u16string_view text, size_t& at);

// The character of UTF-8 text that starts at `at` (which must lie inside
// it), and moves `at` past it. False, `at` left as it was, when the bytes
// there are not one character: a stray or missing continuation byte, an
// overlong form, a value above kMaxCodePoint, or an encoded surrogate under
// kStrict.
bool NextUtf8Char(std::string_view text, size_t& at, uint32_t& cp,
                  Surrogates surrogates = Surrogates::kStrict);

// Whether the bytes are valid UTF-8 under kStrict (ASCII and the empty text
// too).
bool IsUtf8(std::string_view text);

// UTF-16 text as UTF-8, lone surrogates by the rule; never fails.
std::string Utf8FromUtf16(std::u16string_view text, Surrogates surrogates = Surrogates::kStrict);

// The byte-order mark a text file may open with, as Notepad saves them:
// EF BB BF for UTF-8, FF FE for UTF-16 little-endian, FE FF for big-endian.
enum class TextMark { kNone, kUtf8, kUtf16Le, kUtf16Be };

// The mark the bytes open with; never fails.
TextMark TextMarkOf(const uint8_t* data, size_t size);

// How many bytes the mark takes (0 for kNone); never fails.
size_t TextMarkSize(TextMark mark);

// The UTF-16 units of bytes (after any mark), two bytes a unit in the order
// given; an odd last byte belongs to no unit and is left out. Never fails.
std::u16string Utf16Units(const uint8_t* data, size_t size, bool big_endian);

// UTF-8 text as UTF-16 in out; false (out then empty) when text is not
// UTF-8 by the rule. Such a text is never guessed at: it names nothing.
bool Utf16FromUtf8(std::string_view text, std::u16string& out,
                   Surrogates surrogates = Surrogates::kStrict);

}  // namespace talvo
