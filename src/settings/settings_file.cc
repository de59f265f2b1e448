#include "settings/settings_file.h"

#include <initializer_list>

#include "base/utf8.h"

#include "os/file_io.h"

#include "text/code_page.h"
#include "text/code_page_decoder.h"

#include "settings/ini_file.h"
#include "settings/parse_integer.h"

namespace talvo {

namespace {

const uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
// The code page number under which Windows runs with UTF-8 as its ANSI code page.
constexpr int kUtf8CodePage = 65001;

bool StartsWith(const uint8_t* data, size_t size, uint8_t a, uint8_t b) {
  return size >= 2 && data[0] == a && data[1] == b;
}

// UTF-16 (after its mark) as UTF-8, a lone surrogate kept (so that editing
// the text and encoding it again gives every other unit back). An odd last
// byte belongs to no unit and is left out.
std::string DecodeUtf16(const uint8_t* data, size_t size, bool big_endian) {
  std::u16string units;
  units.reserve(size / 2);
  for (size_t i = 0; i + 1 < size; i += 2) {
    units += big_endian ? static_cast<char16_t>(data[i] << 8 | data[i + 1])
                        : static_cast<char16_t>(data[i + 1] << 8 | data[i]);
  }
  return Utf8FromUtf16(units, Surrogates::kKept);
}

// The text of DecodeUtf16 back as UTF-16 bytes; false on text that is not
// UTF-8 (lone surrogates kept).
bool EncodeUtf16(const std::string& text, bool big_endian, std::vector<uint8_t>& out) {
  std::u16string units;
  if (!Utf16FromUtf8(text, units, Surrogates::kKept)) return false;
  for (char16_t unit : units) {
    const uint8_t high = static_cast<uint8_t>(unit >> 8), low = static_cast<uint8_t>(unit);
    out.push_back(big_endian ? high : low);
    out.push_back(big_endian ? low : high);
  }
  return true;
}

std::string DecodeCodePage(const std::string& bytes, int code_page) {
  CodePageDecoderPtr decoder = OpenCodePageDecoder(code_page);
  std::string text;
  for (uint32_t cp : DecodeCodeBytes(*decoder, bytes)) AppendUtf8(text, cp);
  return text;
}

// The bytes of one character in the code page: itself below 0x80, else the
// byte or byte pair that the code page decodes to it. False when there is none.
bool EncodeChar(CodePageDecoder& decoder, uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return true;
  }
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char b = static_cast<char>(byte);
    CodePoints got;
    if (ConvertCodeBytes(decoder, &b, 1, got) && got.count == 1 && got.chars[0] == cp) {
      out += b;
      return true;
    }
  }
  if (!IsDoubleByteCodePage(DecoderCodePage(decoder))) return false;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      uint32_t found;
      if (DecodeDoubleByte(decoder, static_cast<uint8_t>(lead), static_cast<uint8_t>(trail),
                           found) &&
          found == cp) {
        out += static_cast<char>(lead);
        out += static_cast<char>(trail);
        return true;
      }
    }
  }
  return false;
}

// UTF-8 text in the code page; false when a character has no bytes there or
// the text is not UTF-8.
bool EncodeCodePage(CodePageDecoder& decoder, const std::string& text, std::string& out) {
  uint32_t cp;
  for (size_t i = 0; i < text.size();)
    if (!NextUtf8Char(text, i, cp) || !EncodeChar(decoder, cp, out)) return false;
  return true;
}

// UTF-8 text (from a UTF-16 file) in the ANSI code page, '?' for each
// character it lacks, as the ANSI profile functions convert such a file.
std::string InAnsiCodePage(const std::string& text, const SystemCodePages& code_pages) {
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
  if (ascii) return text;
  const int code_page = AnsiCodePage(code_pages);
  if (code_page == kUtf8CodePage) return text;
  CodePageDecoderPtr decoder = OpenCodePageDecoder(code_page);
  std::string out;
  uint32_t cp;
  for (size_t i = 0; i < text.size();) {
    if (!NextUtf8Char(text, i, cp, Surrogates::kKept)) {
      ++i;  // not reached for the text of a UTF-16 file
      cp = '?';
    }
    if (!EncodeChar(*decoder, cp, out)) out += '?';
  }
  return out;
}

// The bytes of an ANSI file that the characters of its decoded text from
// begin to end (offsets into that text) were read from. A byte that decodes
// to nothing (NUL, unmapped) is not part of any character and is left out.
std::string SourceBytes(const Settings& settings, size_t begin, size_t end) {
  CodePageDecoderPtr decoder = OpenCodePageDecoder(settings.code_page);
  const std::string& bytes = settings.ansi_bytes;
  std::string out, decoded;
  std::vector<uint32_t> chars;
  size_t at = 0;  // where the next character starts in the decoded text
  for (size_t i = 0; i < bytes.size() && at < end;) {
    chars.clear();
    const size_t read = DecodeCodeAt(*decoder, bytes, i, chars);
    decoded.clear();
    for (uint32_t c : chars) AppendUtf8(decoded, c);
    if (!decoded.empty() && at >= begin && at + decoded.size() <= end) out.append(bytes, i, read);
    at += decoded.size();
    i += read;
  }
  return out;
}

// True when the code page has bytes for every character of the UTF-8 texts.
bool AllInCodePage(int code_page, std::initializer_list<std::string> texts) {
  CodePageDecoderPtr decoder = OpenCodePageDecoder(code_page);
  std::string bytes;
  for (const std::string& text : texts)
    if (!EncodeCodePage(*decoder, text, bytes)) return false;
  return true;
}

bool EditBytes(const uint8_t* data, size_t size, const std::string& section, const std::string& key,
               const std::string& value, std::vector<uint8_t>& out) {
  std::string edited;
  if (!ProfileEdit(data, size, section, key, value, edited)) return false;
  out.assign(edited.begin(), edited.end());
  return true;
}

}  // namespace

SettingsEncoding DetectSettingsEncoding(const uint8_t* data, size_t size) {
  if (size >= 3 && data[0] == kUtf8Mark[0] && data[1] == kUtf8Mark[1] && data[2] == kUtf8Mark[2])
    return SettingsEncoding::Utf8WithMark;
  if (StartsWith(data, size, 0xFF, 0xFE)) return SettingsEncoding::Utf16Le;
  if (StartsWith(data, size, 0xFE, 0xFF)) return SettingsEncoding::Utf16Be;
  return IsUtf8(std::string_view(reinterpret_cast<const char*>(data), size))
             ? SettingsEncoding::Utf8
             : SettingsEncoding::AnsiCodePage;
}

Settings DecodeSettings(const std::vector<uint8_t>& bytes, int ansi_code_page) {
  Settings settings;
  settings.source = SettingsSource::Read;
  const uint8_t* data = bytes.data();
  const size_t size = bytes.size();
  settings.encoding = DetectSettingsEncoding(data, size);
  switch (settings.encoding) {
    case SettingsEncoding::Utf8: settings.text.assign(data, data + size); break;
    case SettingsEncoding::Utf8WithMark: settings.text.assign(data + 3, data + size); break;
    case SettingsEncoding::Utf16Le: settings.text = DecodeUtf16(data + 2, size - 2, false); break;
    case SettingsEncoding::Utf16Be: settings.text = DecodeUtf16(data + 2, size - 2, true); break;
    case SettingsEncoding::AnsiCodePage:
      settings.code_page = ansi_code_page;
      settings.ansi_bytes.assign(data, data + size);
      settings.text = DecodeCodePage(settings.ansi_bytes, ansi_code_page);
      break;
  }
  return settings;
}

Settings LoadSettings(const std::string& path, const SystemCodePages& code_pages) {
  std::vector<uint8_t> bytes;
  // One byte more than the limit tells a file at the limit from a larger one.
  Settings unread;
  const FileResult read = ReadWholeFile(path, bytes, kMaxProfileFileSize + 1);
  if (!read) {
    unread.source = FileExists(path) ? SettingsSource::Unreadable : SettingsSource::Missing;
    unread.read = read;
    return unread;
  }
  if (bytes.size() > kMaxProfileFileSize) {
    unread.source = SettingsSource::TooLarge;
    return unread;
  }
  const bool needs_code_page =
      DetectSettingsEncoding(bytes.data(), bytes.size()) == SettingsEncoding::AnsiCodePage;
  return DecodeSettings(bytes, needs_code_page ? AnsiCodePage(code_pages) : 0);
}

Settings SettingsFromText(const std::string& text) {
  Settings settings;
  settings.source = SettingsSource::Read;
  settings.text = text;
  return settings;
}

std::string ReadText(const Settings& settings, const std::string& section, const std::string& key,
                     const std::string& def) {
  std::string value;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(settings.text.data());
  if (!ProfileFindValue(data, settings.text.size(), section, key, value)) return def;
  return value;
}

std::string ReadAnsiText(const Settings& settings, const std::string& section,
                         const std::string& key, const std::string& def,
                         const SystemCodePages& code_pages) {
  const uint8_t* data = reinterpret_cast<const uint8_t*>(settings.text.data());
  size_t begin = 0, end = 0;
  if (!ProfileFindValueSpan(data, settings.text.size(), section, key, begin, end)) return def;
  switch (settings.encoding) {
    case SettingsEncoding::Utf8:
    case SettingsEncoding::Utf8WithMark: break;
    case SettingsEncoding::AnsiCodePage: return SourceBytes(settings, begin, end);
    case SettingsEncoding::Utf16Le:
    case SettingsEncoding::Utf16Be:
      return InAnsiCodePage(settings.text.substr(begin, end - begin), code_pages);
  }
  return settings.text.substr(begin, end - begin);
}

int32_t ReadInt(const Settings& settings, const std::string& section, const std::string& key,
                int32_t def) {
  int32_t value;
  if (!TryParseInteger(ReadText(settings, section, key, ""), value)) return def;
  return value;
}

bool HasSection(const Settings& settings, const std::string& section) {
  const uint8_t* data = reinterpret_cast<const uint8_t*>(settings.text.data());
  return ProfileHasSection(data, settings.text.size(), section);
}

std::vector<std::string> SectionNames(const Settings& settings) {
  const uint8_t* data = reinterpret_cast<const uint8_t*>(settings.text.data());
  return ProfileSectionNames(data, settings.text.size());
}

bool EditSettingsBytes(const std::vector<uint8_t>& bytes, int ansi_code_page,
                       const std::string& section, const std::string& key, const std::string& value,
                       std::vector<uint8_t>& out) {
  const uint8_t* data = bytes.data();
  const size_t size = bytes.size();
  out.clear();
  switch (DetectSettingsEncoding(data, size)) {
    case SettingsEncoding::Utf8:
    case SettingsEncoding::Utf8WithMark:
      // Edited where it lies; the texts must keep the file valid UTF-8.
      if (!IsUtf8(section) || !IsUtf8(key) || !IsUtf8(value)) return false;
      return EditBytes(data, size, section, key, value, out);
    case SettingsEncoding::Utf16Le:
    case SettingsEncoding::Utf16Be: {
      const bool big_endian = data[0] == 0xFE;
      std::string edited;
      const std::string text = DecodeUtf16(data + 2, size - 2, big_endian);
      if (!ProfileEdit(reinterpret_cast<const uint8_t*>(text.data()), text.size(), section, key,
                       value, edited))
        return false;
      out.assign(data, data + 2);
      if (!EncodeUtf16(edited, big_endian, out)) return false;
      if (size % 2 == 1) out.push_back(data[size - 1]);  // a stray last byte stays last
      return true;
    }
    case SettingsEncoding::AnsiCodePage: {
      // Edited where it lies, with the new texts in the file's code page.
      CodePageDecoderPtr decoder = OpenCodePageDecoder(ansi_code_page);
      std::string section_bytes, key_bytes, value_bytes;
      if (!EncodeCodePage(*decoder, section, section_bytes) ||
          !EncodeCodePage(*decoder, key, key_bytes) ||
          !EncodeCodePage(*decoder, value, value_bytes))
        return false;
      // The reader sees the decoded file, where a lead byte may take the next
      // byte ("\x81[" is one character) and a NUL is gone; an edit that would
      // not read back there is refused rather than written.
      if (!EditBytes(data, size, section_bytes, key_bytes, value_bytes, out)) return false;
      std::string back;
      const Settings edited = DecodeSettings(out, ansi_code_page);
      const auto* text = reinterpret_cast<const uint8_t*>(edited.text.data());
      return ProfileFindValue(text, edited.text.size(), section, key, back) && back == value;
    }
  }
  return false;
}

SettingsWriteResult WriteSettingsValue(const std::string& path, const std::string& section,
                                       const std::string& key, const std::string& value,
                                       const SystemCodePages& code_pages,
                                       const std::string& keep_folder) {
  SettingsWriteResult result;
  std::vector<uint8_t> bytes;
  LockedFile held;
  if (FolderExists(path)) {
    result.outcome = SettingsWriteOutcome::NotAFile;
    return result;
  }
  if (FileExists(path)) {
    // Held from the load to the save's rename, so that a second writer works
    // on this one's result instead of losing it.
    const FileResult locked = LockForUpdate(path, kUpdateLockWaitMs, held);
    if (!locked) {
      result.outcome = SettingsWriteOutcome::Busy;
      result.reason = DescribeFailure(locked);
      return result;
    }
    uint64_t size = 0;
    // A file that cannot be read back whole is not replaced: its contents would be lost.
    if (!FileSize(held, size) || size > kMaxProfileFileSize) {
      result.outcome = SettingsWriteOutcome::NotAFile;
      return result;
    }
    bytes.resize(static_cast<size_t>(size));
    if (size > 0 && !ReadAt(held, 0, bytes.data(), bytes.size())) {
      result.outcome = SettingsWriteOutcome::NotAFile;
      return result;
    }
    EndReading(held);
  }
  const bool needs_code_page =
      DetectSettingsEncoding(bytes.data(), bytes.size()) == SettingsEncoding::AnsiCodePage;
  const int code_page = needs_code_page ? AnsiCodePage(code_pages) : 0;
  std::vector<uint8_t> out;
  if (!EditSettingsBytes(bytes, code_page, section, key, value, out)) {
    result.outcome = needs_code_page && !AllInCodePage(code_page, {section, key, value})
                         ? SettingsWriteOutcome::NotInCodePage
                         : SettingsWriteOutcome::NotStorable;
    result.code_page = code_page;
    return result;
  }
  const FileResult saved = SafeWriteFile(path, out.data(), out.size(), keep_folder);
  result.in_place = saved.in_place;
  if (!saved) {
    result.outcome = SettingsWriteOutcome::SaveFailed;
    result.reason = DescribeFailure(saved);
  }
  return result;
}

}  // namespace talvo
