#include "settings/settings_write.h"

#include "base/utf8.h"

#include "os/file_io.h"

#include "text/code_page.h"
#include "text/code_page_decoder.h"
#include "text/text_file_codec.h"

#include "settings/ini_file.h"
#include "settings/settings_file.h"

namespace talvo {

namespace {

bool EditBytes(const uint8_t* data, size_t size, const std::string& section, const std::string& key,
               const std::string& value, std::vector<uint8_t>& out) {
  std::string edited;
  if (!ProfileEdit(data, size, section, key, value, edited)) return false;
  out.assign(edited.begin(), edited.end());
  return true;
}

// Why an edit could not be made.
enum class EditFault {
  None,
  NotInCodePage,  // the ANSI code page has no bytes for a character of the texts
  NotStorable,    // the entry cannot be one line that reads back the same
};

// EditSettingsBytes for bytes whose encoding is already detected.
EditFault EditSettingsBytesAs(const std::vector<uint8_t>& bytes, TextFileEncoding encoding,
                              int ansi_code_page, const std::string& section,
                              const std::string& key, const std::string& value,
                              std::vector<uint8_t>& out) {
  const uint8_t* data = bytes.data();
  const size_t size = bytes.size();
  out.clear();
  switch (encoding) {
    case TextFileEncoding::Utf8:
    case TextFileEncoding::Utf8WithMark:
      // Edited where it lies; the texts must keep the file valid UTF-8.
      if (!IsUtf8(section) || !IsUtf8(key) || !IsUtf8(value)) return EditFault::NotStorable;
      return EditBytes(data, size, section, key, value, out) ? EditFault::None
                                                             : EditFault::NotStorable;
    case TextFileEncoding::Utf16Le:
    case TextFileEncoding::Utf16Be: {
      const bool big_endian = encoding == TextFileEncoding::Utf16Be;
      const size_t mark = ByteOrderMarkSize(encoding);
      std::string edited;
      const std::string text = DecodeUtf16Bytes(data + mark, size - mark, big_endian);
      if (!ProfileEdit(reinterpret_cast<const uint8_t*>(text.data()), text.size(), section, key,
                       value, edited))
        return EditFault::NotStorable;
      out.assign(data, data + mark);
      if (!EncodeUtf16Bytes(edited, big_endian, out)) return EditFault::NotStorable;
      if (size % 2 == 1) out.push_back(data[size - 1]);  // a stray last byte stays last
      return EditFault::None;
    }
    case TextFileEncoding::AnsiCodePage: {
      // Edited where it lies, with the new texts in the file's code page.
      CodePageDecoderPtr decoder = OpenCodePageDecoder(ansi_code_page);
      std::string section_bytes, key_bytes, value_bytes;
      if (!EncodeCodePageText(*decoder, section, section_bytes) ||
          !EncodeCodePageText(*decoder, key, key_bytes) ||
          !EncodeCodePageText(*decoder, value, value_bytes))
        return EditFault::NotInCodePage;
      // The reader sees the decoded file, where a lead byte may take the next
      // byte ("\x81[" is one character) and a NUL is gone; an edit that would
      // not read back there is refused rather than written.
      if (!EditBytes(data, size, section_bytes, key_bytes, value_bytes, out))
        return EditFault::NotStorable;
      std::string back;
      const Settings edited = DecodeSettings(out, ansi_code_page);
      const auto* text = reinterpret_cast<const uint8_t*>(edited.text.data());
      return ProfileFindValue(text, edited.text.size(), section, key, back) && back == value
                 ? EditFault::None
                 : EditFault::NotStorable;
    }
  }
  return EditFault::NotStorable;
}

}  // namespace

bool EditSettingsBytes(const std::vector<uint8_t>& bytes, int ansi_code_page,
                       const std::string& section, const std::string& key, const std::string& value,
                       std::vector<uint8_t>& out) {
  return EditSettingsBytesAs(bytes, DetectTextFileEncoding(bytes.data(), bytes.size()),
                             ansi_code_page, section, key, value, out) == EditFault::None;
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
  const TextFileEncoding encoding = DetectTextFileEncoding(bytes.data(), bytes.size());
  const int code_page = encoding == TextFileEncoding::AnsiCodePage ? AnsiCodePage(code_pages) : 0;
  std::vector<uint8_t> out;
  const EditFault fault = EditSettingsBytesAs(bytes, encoding, code_page, section, key, value, out);
  if (fault != EditFault::None) {
    result.outcome = fault == EditFault::NotInCodePage ? SettingsWriteOutcome::NotInCodePage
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
