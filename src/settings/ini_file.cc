#include "settings/ini_file.h"

#include <cstring>
#include <vector>

#include "base/ascii.h"
#include "base/byte_reader.h"

namespace talvo {

namespace {

// One line of the file, as offsets into it.
struct Line {
  size_t start = 0;  // first byte
  size_t end = 0;    // end of the content, before the LF
  size_t next = 0;   // start of the following line
  bool has_eol = false;
};

enum class LineKind { Blank, Comment, Section, Key, Other };

// What a line says: a section name, or a key name with its raw value.
struct LineParts {
  LineKind kind = LineKind::Blank;
  size_t name_begin = 0, name_end = 0;
  size_t value_begin = 0, value_end = 0;
};

// Where the scan found the entry and where a new key would go.
struct ProfileScan {
  bool key_found = false;
  size_t value_begin = 0, value_end = 0;
  bool section_found = false;
  size_t insert_at = 0;           // just past the section's last non-blank line
  bool insert_needs_eol = false;  // that line ends the file without a line end
};

bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }

bool NameEquals(const uint8_t* data, size_t begin, size_t end, const std::string& name) {
  if (end - begin != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (AsciiLower(data[begin + i]) != AsciiLower(static_cast<uint8_t>(name[i]))) return false;
  return true;
}

size_t BodyStart(const uint8_t* data, size_t size) {
  ByteReader r = MakeReader(data, size);
  if (ReadU8(r) == 0xEF && ReadU8(r) == 0xBB && ReadU8(r) == 0xBF && r.ok) return 3;
  return 0;
}

// Splits off the next line; false at the end of the data.
bool NextLine(ByteReader& r, Line& line) {
  if (!r.ok || r.pos >= r.size) return false;
  line.start = r.pos;
  const void* lf = std::memchr(r.data + r.pos, '\n', r.size - r.pos);
  line.has_eol = lf != nullptr;
  line.end = lf ? static_cast<size_t>(static_cast<const uint8_t*>(lf) - r.data) : r.size;
  line.next = line.has_eol ? line.end + 1 : line.end;
  Skip(r, line.next - line.start);
  return true;
}

void TrimBlanks(const uint8_t* data, size_t& begin, size_t& end) {
  while (begin < end && IsBlank(data[begin])) ++begin;
  while (end > begin && IsBlank(data[end - 1])) --end;
}

LineParts SplitLine(const uint8_t* data, const Line& line) {
  LineParts p;
  size_t begin = line.start, end = line.end;
  while (end > begin && (IsBlank(data[end - 1]) || data[end - 1] == '\r')) --end;
  TrimBlanks(data, begin, end);
  if (begin == end) return p;
  if (data[begin] == ';') {
    p.kind = LineKind::Comment;
  } else if (data[begin] == '[') {
    const uint8_t* close = nullptr;
    for (size_t i = end; i > begin + 1 && !close; --i)
      if (data[i - 1] == ']') close = data + i - 1;
    p.kind = close ? LineKind::Section : LineKind::Other;
    p.name_begin = begin + 1;
    p.name_end = close ? static_cast<size_t>(close - data) : begin + 1;
    TrimBlanks(data, p.name_begin, p.name_end);
  } else {
    const void* eq = std::memchr(data + begin, '=', end - begin);
    if (!eq) {
      p.kind = LineKind::Other;
      return p;
    }
    const size_t eq_at = static_cast<size_t>(static_cast<const uint8_t*>(eq) - data);
    p.kind = LineKind::Key;
    p.name_begin = begin;
    p.name_end = eq_at;
    TrimBlanks(data, p.name_begin, p.name_end);
    p.value_begin = eq_at + 1;
    p.value_end = end;
    TrimBlanks(data, p.value_begin, p.value_end);
  }
  return p;
}

// One pass over the file: stops at the first matching key.
ProfileScan ScanProfile(const uint8_t* data, size_t size, const std::string& section,
                        const std::string& key) {
  ProfileScan scan;
  ByteReader r = MakeReader(data, size);
  Skip(r, BodyStart(data, size));
  bool in_match = false, in_first = false;
  Line line;
  while (NextLine(r, line)) {
    LineParts p = SplitLine(data, line);
    if (p.kind == LineKind::Section) {
      in_match = NameEquals(data, p.name_begin, p.name_end, section);
      in_first = in_match && !scan.section_found;
      scan.section_found = scan.section_found || in_match;
    } else if (p.kind == LineKind::Key && in_match &&
               NameEquals(data, p.name_begin, p.name_end, key)) {
      scan.key_found = true;
      scan.value_begin = p.value_begin;
      scan.value_end = p.value_end;
      return scan;
    }
    if (in_first && p.kind != LineKind::Blank) {
      scan.insert_at = line.next;
      scan.insert_needs_eol = !line.has_eol;
    }
  }
  return scan;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Narrows a raw value to what a read returns: without one pair of outer
// quotes, up to its first NUL, at most kMaxProfileValue bytes.
void UnquoteValue(const uint8_t* data, size_t& begin, size_t& end) {
  if (end - begin >= 2 && IsQuote(static_cast<char>(data[begin])) && data[end - 1] == data[begin]) {
    ++begin;
    --end;
  }
  const void* nul = std::memchr(data + begin, '\0', end - begin);
  if (nul) end = static_cast<size_t>(static_cast<const uint8_t*>(nul) - data);
  if (end - begin > kMaxProfileValue) end = begin + kMaxProfileValue;
}

// The line end the file already uses: that of its first line, CR LF when none.
std::string LineEnd(const uint8_t* data, size_t size) {
  if (size == 0) return "\r\n";
  const void* lf = std::memchr(data, '\n', size);
  if (!lf) return "\r\n";
  size_t at = static_cast<size_t>(static_cast<const uint8_t*>(lf) - data);
  return at > 0 && data[at - 1] == '\r' ? "\r\n" : "\n";
}

bool HasLineBreak(const std::string& text) {
  return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool HasOuterBlanks(const std::string& text) {
  return !text.empty() && (IsBlank(static_cast<uint8_t>(text.front())) ||
                           IsBlank(static_cast<uint8_t>(text.back())));
}

bool CanStore(const std::string& section, const std::string& key, const std::string& value) {
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  if (HasOuterBlanks(section) || HasOuterBlanks(key)) return false;
  if (key.find('=') != std::string::npos) return false;
  return key.empty() || (key[0] != ';' && key[0] != '[');
}

// The value as written: quoted when reading it back would otherwise trim or
// unquote it.
std::string StoredValue(const std::string& value) {
  bool quoted_look = value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
  if (HasOuterBlanks(value) || quoted_look) return "\"" + value + "\"";
  return value;
}

}  // namespace

bool ProfileFindValueSpan(const uint8_t* data, size_t size, const std::string& section,
                          const std::string& key, size_t& begin, size_t& end) {
  ProfileScan scan = ScanProfile(data, size, section, key);
  if (!scan.key_found) return false;
  UnquoteValue(data, scan.value_begin, scan.value_end);
  begin = scan.value_begin;
  end = scan.value_end;
  return true;
}

bool ProfileFindValue(const uint8_t* data, size_t size, const std::string& section,
                      const std::string& key, std::string& value) {
  size_t begin = 0, end = 0;
  if (!ProfileFindValueSpan(data, size, section, key, begin, end)) return false;
  value.assign(reinterpret_cast<const char*>(data + begin), end - begin);
  return true;
}

bool ProfileEdit(const uint8_t* data, size_t size, const std::string& section,
                 const std::string& key, const std::string& value, std::string& out) {
  if (!CanStore(section, key, value)) return false;
  static const uint8_t kNoBytes = 0;
  if (size == 0) data = &kNoBytes;  // an empty file may come without a buffer
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::string eol = LineEnd(data, size);
  const std::string entry = key + "=" + StoredValue(value);
  ProfileScan scan = ScanProfile(data, size, section, key);
  out.clear();
  if (scan.key_found) {
    out.append(bytes, scan.value_begin);
    out += StoredValue(value);
    out.append(bytes + scan.value_end, size - scan.value_end);
  } else if (scan.section_found) {
    out.append(bytes, scan.insert_at);
    if (scan.insert_needs_eol) out += eol;
    out += entry + eol;
    out.append(bytes + scan.insert_at, size - scan.insert_at);
  } else {
    out.append(bytes, size);
    if (size > BodyStart(data, size) && data[size - 1] != '\n') out += eol;
    out += "[" + section + "]" + eol + entry + eol;
  }
  return true;
}

bool ProfileHasSection(const uint8_t* data, size_t size, const std::string& section) {
  // A key match implies its section was found first, so any key name will do.
  return ScanProfile(data, size, section, std::string()).section_found;
}

std::vector<std::string> ProfileSectionNames(const uint8_t* data, size_t size) {
  std::vector<std::string> names;
  ByteReader r = MakeReader(data, size);
  Skip(r, BodyStart(data, size));
  Line line;
  while (NextLine(r, line)) {
    const LineParts p = SplitLine(data, line);
    if (p.kind != LineKind::Section) continue;
    bool seen = false;
    for (const std::string& name : names)
      seen = seen || NameEquals(data, p.name_begin, p.name_end, name);
    if (!seen)
      names.emplace_back(reinterpret_cast<const char*>(data + p.name_begin),
                         p.name_end - p.name_begin);
  }
  return names;
}

}  // namespace talvo
