// The text format of a Wine prefix's registry files. Portable: it only looks
// at bytes, so it is also what the tests and the fuzz target drive.
#include "os/wine_registry_file.h"

#include <cstring>
#include <vector>

#include "base/ascii.h"
#include "base/byte_reader.h"
#include "base/utf8.h"

namespace talvo {

namespace {

using Units = std::u16string;  // UTF-16 text as the registry holds it

// One line of the file; end is before the LF and before one CR ahead of it.
struct Line {
  size_t start = 0, end = 0;
};

bool NextLine(ByteReader& r, Line& line) {
  if (!r.ok || r.pos >= r.size) return false;
  line.start = r.pos;
  const void* lf = std::memchr(r.data + r.pos, '\n', r.size - r.pos);
  line.end = lf ? static_cast<size_t>(static_cast<const uint8_t*>(lf) - r.data) : r.size;
  Skip(r, (lf ? line.end + 1 : line.end) - line.start);
  if (line.end > line.start && r.data[line.end - 1] == '\r') --line.end;
  return true;
}

// A reader over one line's content only, so no parse can run past it.
ByteReader LineReader(const uint8_t* data, const Line& line) {
  return MakeReader(data + line.start, line.end - line.start);
}

int Peek(const ByteReader& c) { return c.ok && c.pos < c.size ? c.data[c.pos] : -1; }

void SkipBlanks(ByteReader& c) {
  while (Peek(c) == ' ' || Peek(c) == '\t') Skip(c, 1);
}

bool AtEnd(const ByteReader& c) { return Peek(c) < 0; }

// Consumes text when the line continues with it.
bool Take(ByteReader& c, const char* text) {
  size_t n = std::strlen(text);
  if (!c.ok || n > c.size - c.pos || std::memcmp(c.data + c.pos, text, n) != 0) return false;
  Skip(c, n);
  return true;
}

// A raw byte of a quoted text, already read: ASCII as it is, else the UTF-8
// sequence it starts; a byte that starts no valid sequence stands for U+FFFD.
void AppendRaw(ByteReader& c, int lead, Units& out) {
  if (lead < 0x80) {
    out.push_back(static_cast<char16_t>(lead));
    return;
  }
  const std::string_view rest(reinterpret_cast<const char*>(c.data) + c.pos - 1,
                              c.size - c.pos + 1);
  size_t length = 0;
  uint32_t cp;
  if (!NextUtf8Char(rest, length, cp)) {
    out.push_back(static_cast<char16_t>(kReplacementCharacter));
    return;
  }
  Skip(c, length - 1);
  AppendUtf16(out, cp);
}

// \x with up to 4 hex digits (one UTF-16 unit); without digits it is an 'x'.
void AppendHexEscape(ByteReader& c, Units& out) {
  uint32_t unit = 0;
  int digits = 0;
  for (; digits < 4 && HexDigitValue(Peek(c)) >= 0; ++digits) {
    unit = unit * 16 + static_cast<uint32_t>(HexDigitValue(Peek(c)));
    Skip(c, 1);
  }
  out.push_back(static_cast<char16_t>(digits ? unit : 'x'));
}

// An octal escape whose first digit has been read: up to 2 more digits.
void AppendOctalEscape(ByteReader& c, int first, Units& out) {
  uint32_t unit = static_cast<uint32_t>(first - '0');
  for (int k = 0; k < 2 && Peek(c) >= '0' && Peek(c) <= '7'; ++k) {
    unit = unit * 8 + static_cast<uint32_t>(Peek(c) - '0');
    Skip(c, 1);
  }
  out.push_back(static_cast<char16_t>(unit));
}

void AppendEscape(ByteReader& c, int e, Units& out) {
  static const char kLetters[] = "abtnvfre";
  static const uint16_t kCodes[] = {7, 8, 9, 10, 11, 12, 13, 27};
  const char* letter = e > 0 && e < 0x80 ? std::strchr(kLetters, e) : nullptr;
  if (letter) out.push_back(kCodes[letter - kLetters]);
  else if (e == 'x') AppendHexEscape(c, out);
  else if (e >= '0' && e <= '7') AppendOctalEscape(c, e, out);
  else AppendRaw(c, e, out);  // \\, \" and \] included: the character itself
}

// An escaped text after its opening quote, up to the closing delimiter;
// false when the line ends first.
bool ParseQuoted(ByteReader& c, int delim, Units& out) {
  for (;;) {
    int ch = Peek(c);
    if (ch < 0) return false;
    Skip(c, 1);
    if (ch == delim) return true;
    if (ch != '\\') {
      AppendRaw(c, ch, out);
      continue;
    }
    int e = Peek(c);
    if (e < 0) return false;
    Skip(c, 1);
    AppendEscape(c, e, out);
  }
}

// UTF-16 to UTF-8; a text value stops at its first NUL, a name does not.
std::string ToUtf8(const Units& units, bool stop_at_nul) {
  const std::u16string_view text(units);
  return Utf8FromUtf16(stop_at_nul ? text.substr(0, text.find(u'\0')) : text);
}

bool NamesEqual(const std::string& a, const std::string& b, size_t length) {
  if (a.size() < length || b.size() < length) return false;
  for (size_t i = 0; i < length; ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool NamesEqual(const std::string& a, const std::string& b) {
  return a.size() == b.size() && NamesEqual(a, b, a.size());
}

// A key listed below key_path proves that key_path exists too: the prefix's
// files leave out keys that hold only subkeys.
bool KeyIsBelow(const std::string& name, const std::string& key_path) {
  return name.size() > key_path.size() && name[key_path.size()] == '\\' &&
         NamesEqual(name, key_path, key_path.size());
}

// The bytes of a hex list, following '\' continuations onto the next lines.
bool ParseHexBytes(const uint8_t* data, ByteReader c, ByteReader rest, std::vector<uint8_t>& out) {
  for (;;) {
    SkipBlanks(c);
    while (HexDigitValue(Peek(c)) >= 0) {
      uint32_t byte = 0;
      for (; HexDigitValue(Peek(c)) >= 0; Skip(c, 1)) {
        byte = byte * 16 + static_cast<uint32_t>(HexDigitValue(Peek(c)));
        if (byte > 0xFF) return false;
      }
      out.push_back(static_cast<uint8_t>(byte));
      SkipBlanks(c);
      Take(c, ",");
      SkipBlanks(c);
    }
    if (AtEnd(c)) return true;
    if (!Take(c, "\\")) return false;
    SkipBlanks(c);
    Line next;
    if (!AtEnd(c) || !NextLine(rest, next)) return false;
    c = LineReader(data, next);
  }
}

RegistryLookup Status(RegistryStatus status) {
  RegistryLookup found;
  found.status = status;
  return found;
}

RegistryLookup QuotedData(ByteReader& c, bool is_text) {
  Units units;
  if (!ParseQuoted(c, '"', units)) return Status(RegistryStatus::BadData);
  SkipBlanks(c);
  if (!AtEnd(c)) return Status(RegistryStatus::BadData);
  RegistryLookup found = Status(is_text ? RegistryStatus::Text : RegistryStatus::NotText);
  if (is_text) found.text = ToUtf8(units, true);
  return found;
}

RegistryLookup DwordData(ByteReader& c) {
  int digits = 0;
  for (; HexDigitValue(Peek(c)) >= 0; Skip(c, 1)) ++digits;
  SkipBlanks(c);
  bool ok = digits >= 1 && digits <= 8 && AtEnd(c);
  return Status(ok ? RegistryStatus::NotText : RegistryStatus::BadData);
}

// hex: and hex(N): data; kind is N, or 3 (binary) for plain hex:.
RegistryLookup HexData(const uint8_t* data, ByteReader& c, const ByteReader& rest, uint32_t kind) {
  std::vector<uint8_t> bytes;
  if (!ParseHexBytes(data, c, rest, bytes)) return Status(RegistryStatus::BadData);
  if (bytes.empty()) return Status(RegistryStatus::NoValue);
  if (kind != 1 && kind != 2) return Status(RegistryStatus::NotText);
  RegistryLookup found = Status(RegistryStatus::Text);
  found.text = ToUtf8(Utf16Units(bytes.data(), bytes.size(), false), true);
  return found;
}

// The N of hex(N): in hex, followed by "):".
bool ParseHexKind(ByteReader& c, uint32_t& kind) {
  int digits = 0;
  kind = 0;
  for (; HexDigitValue(Peek(c)) >= 0; Skip(c, 1)) {
    if (++digits > 8) return false;
    kind = kind * 16 + static_cast<uint32_t>(HexDigitValue(Peek(c)));
  }
  return digits > 0 && Take(c, "):");
}

// The data of a value line, c standing just after the value's name and rest
// at the start of the next line (for continuations).
RegistryLookup ParseValueData(const uint8_t* data, ByteReader c, const ByteReader& rest) {
  SkipBlanks(c);
  if (!Take(c, "=")) return Status(RegistryStatus::BadData);
  SkipBlanks(c);
  uint32_t kind = 0;
  if (Take(c, "\"") || Take(c, "str:\"") || Take(c, "str(2):\"")) return QuotedData(c, true);
  if (Take(c, "str(7):\"")) return QuotedData(c, false);
  if (Take(c, "dword:")) return DwordData(c);
  if (Take(c, "hex:")) return HexData(data, c, rest, 3);
  if (Take(c, "hex(") && ParseHexKind(c, kind)) return HexData(data, c, rest, kind);
  return Status(RegistryStatus::BadData);
}

bool IsHeader(const uint8_t* data, const Line& line) {
  static const char kHeader[] = "WINE REGISTRY Version 2";
  size_t n = sizeof kHeader - 1;
  return line.end - line.start == n && std::memcmp(data + line.start, kHeader, n) == 0;
}

// The name of a value line ("name" or @), the cursor left after it; false
// when the name cannot be read.
bool ValueName(ByteReader& c, std::string& name) {
  if (Take(c, "@")) {
    name.clear();
    return true;
  }
  Units units;
  if (!Take(c, "\"") || !ParseQuoted(c, '"', units)) return false;
  name = ToUtf8(units, false);
  return true;
}

}  // namespace

RegistryLookup FindRegistryValue(const uint8_t* data, size_t size, const std::string& key_path,
                                 const std::string& value_name) {
  ByteReader r = MakeReader(data, size);
  Line line;
  if (!NextLine(r, line) || !IsHeader(data, line)) return Status(RegistryStatus::NoKey);
  bool key_exists = key_path.empty(), in_key = key_path.empty(), have_value = false;
  ByteReader value_at, value_rest;
  while (NextLine(r, line)) {
    ByteReader c = LineReader(data, line);
    SkipBlanks(c);
    if (Take(c, "[")) {
      Units units;
      in_key = ParseQuoted(c, ']', units);
      if (!in_key) continue;
      std::string name = ToUtf8(units, false);
      in_key = NamesEqual(name, key_path);
      key_exists = key_exists || in_key || KeyIsBelow(name, key_path);
      continue;
    }
    std::string name;
    if (in_key && ValueName(c, name) && NamesEqual(name, value_name)) {
      have_value = true;
      value_at = c;
      value_rest = r;
    }
  }
  if (!key_exists) return Status(RegistryStatus::NoKey);
  if (!have_value) return Status(RegistryStatus::NoValue);
  return ParseValueData(data, value_at, value_rest);
}

}  // namespace talvo
