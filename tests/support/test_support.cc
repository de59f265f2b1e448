/*
 * Platform-neutral helpers: whole-file reads and writes through UTF-8 paths, environment overrides
 * undone at the end of a scope, checks of the tool's diagnostic output, and settings files
 * hand-built in several encodings.
 */
#include "support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace talvo_test {

namespace fs = std::filesystem;

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing; a folder that cannot be removed is
  // left behind.
  fs::remove_all(fs::u8path(path), ec);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(fs::u8path(path), std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so a file that failed to open also throws here.
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string Utf16WithMark(const std::u16string& text, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += big_endian ? high : low;
    // The high byte comes first for big-endian: U+5B57 becomes 5B 57 after FE FF, or 57 5B after
    // FF FE.
    out += big_endian ? low : high;
  }
  return out;
}

void WriteText(const std::string& path, const std::string& text) { WriteBytes(path, Bytes(text)); }

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(fs::u8path(path), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& path) {
  std::vector<uint8_t> b = ReadBytes(path);
  return std::string(b.begin(), b.end());
}

EnvOverride::EnvOverride(const char* n, const char* value) : name(n) {
  const char* current = std::getenv(n);
  // Remembers whether the variable existed, so that the destructor can remove it again rather than
  // leave it set to empty.
  had = current != nullptr;
  if (had) old = current;
  SetEnv(n, value);
}

EnvOverride::~EnvOverride() { SetEnv(name.c_str(), had ? old.c_str() : nullptr); }

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::u8path(path), ec);
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::u8path(folder)))
    names.push_back(entry.path().filename().u8string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> CrlfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    // Skips the CR LF. For a last line without one, end is the size and at passes it, which ends
    // the loop: "a\r\nb" gives "a" and "b", while "a\r\n" gives only "a".
    at = end + 2;
  }
  return lines;
}

bool AreDiagnostics(const std::string& err) {
  const std::string prefix = "talvofont: ";
  size_t at = 0;
  while (at < err.size()) {
    size_t end = err.find('\n', at);
    if (end == std::string::npos) return false;  // every line ends in LF
    const std::string line = err.substr(at, end - at);
    // A line needs the prefix and at least one character after it. An empty err never enters the
    // loop and counts as true.
    if (line.compare(0, prefix.size(), prefix) != 0 || line.size() == prefix.size()) return false;
    if (line.find('\r') != std::string::npos) return false;
    at = end + 1;
  }
  return true;
}

bool IsOneDiagnostic(const std::string& err) {
  // The first LF is the last byte, so there is exactly one line.
  return AreDiagnostics(err) && !err.empty() && err.find('\n') == err.size() - 1;
}

std::vector<EncodedSettingsEdit> EncodedSettingsEdits(const std::string& folder) {
  // Widening each char is right only for an ASCII folder, as the header requires.
  const std::u16string wide_folder(folder.begin(), folder.end());
  const std::u16string text = u"; \u5B57\u4F53\r\n[Style]\r\nname=\u5B8B\u4F53\r\n";
  const std::u16string added = u"[Path]\r\nDefault=" + wide_folder + u"\r\n";
  const std::string tail = "[Path]\r\nDefault=" + folder + "\r\n";
  return {
      {"UTF-16 LE", Utf16WithMark(text, false), Utf16WithMark(text + added, false)},
      {"UTF-16 BE", Utf16WithMark(text, true), Utf16WithMark(text + added, true)},
      {"UTF-8 with mark", "\xEF\xBB\xBF; \xE5\xAD\x97\r\n[Style]\r\n",
       "\xEF\xBB\xBF; \xE5\xAD\x97\r\n[Style]\r\n" + tail},
      {"code page 936", "; \xD7\xD6\xCC\xE5\r\n[Style]\r\nname=\xCB\xCE\xCC\xE5\r\n",
       "; \xD7\xD6\xCC\xE5\r\n[Style]\r\nname=\xCB\xCE\xCC\xE5\r\n" + tail},
  };
}

}  // namespace talvo_test
