#include "settings/settings_file.h"

#include "base/utf8.h"

#include "os/file_io.h"

#include "text/code_page.h"
#include "text/code_page_decoder.h"

#include "settings/ini_file.h"
#include "settings/parse_integer.h"

namespace talvo {

namespace {

// UTF-8 text (from a UTF-16 file) in the ANSI code page, '?' for each
// character it lacks, as the ANSI profile functions convert such a file. Text
// in ASCII needs no code page.
std::string InAnsiCodePage(const std::string& text, const SystemCodePages& code_pages) {
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
  if (ascii) return text;
  return CodePageTextOrQuestionMarks(text, AnsiCodePage(code_pages));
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

// The bytes decoded as the encoding already detected in them.
Settings DecodeSettingsAs(const std::vector<uint8_t>& bytes, TextFileEncoding encoding,
                          int ansi_code_page) {
  Settings settings;
  settings.source = SettingsSource::Read;
  const uint8_t* data = bytes.data();
  const size_t size = bytes.size();
  settings.encoding = encoding;
  const size_t mark = ByteOrderMarkSize(settings.encoding);
  switch (settings.encoding) {
    case TextFileEncoding::Utf8:
    case TextFileEncoding::Utf8WithMark: settings.text.assign(data + mark, data + size); break;
    case TextFileEncoding::Utf16Le:
    case TextFileEncoding::Utf16Be:
      settings.text = DecodeUtf16Bytes(data + mark, size - mark,
                                       settings.encoding == TextFileEncoding::Utf16Be);
      break;
    case TextFileEncoding::AnsiCodePage:
      settings.code_page = ansi_code_page;
      settings.ansi_bytes.assign(data, data + size);
      settings.text = DecodeCodePageText(settings.ansi_bytes, ansi_code_page);
      break;
  }
  return settings;
}

}  // namespace

Settings DecodeSettings(const std::vector<uint8_t>& bytes, int ansi_code_page) {
  return DecodeSettingsAs(bytes, DetectTextFileEncoding(bytes.data(), bytes.size()),
                          ansi_code_page);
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
  // The code page is looked up only for a file that needs one: an override
  // that names none fails there, not for every settings file.
  const TextFileEncoding encoding = DetectTextFileEncoding(bytes.data(), bytes.size());
  return DecodeSettingsAs(
      bytes, encoding, encoding == TextFileEncoding::AnsiCodePage ? AnsiCodePage(code_pages) : 0);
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
    case TextFileEncoding::Utf8:
    case TextFileEncoding::Utf8WithMark: break;
    case TextFileEncoding::AnsiCodePage: return SourceBytes(settings, begin, end);
    case TextFileEncoding::Utf16Le:
    case TextFileEncoding::Utf16Be:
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

}  // namespace talvo
