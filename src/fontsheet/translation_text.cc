/*
 * Reads a text file or a block of memory a piece at a time and hands each character and line end
 * to a TextSink. The encoding comes from a leading mark, or else from whether the whole file
 * decodes as UTF-8, or else from the code page table. ReadTextFile and ReadTextBytes both go
 * through ReadSourceText, which builds one LineSplitter and runs Feed with one of three decoder
 * lambdas. Feed keeps whatever bytes a decoder leaves undecoded and puts them in front of the next
 * piece. Without a mark the file is read twice: a first UTF-8 pass that discards every character,
 * then the pass that hands characters on.
 */
#include "fontsheet/translation_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/utf8.h"

#include "os/byte_source.h"

namespace talvo {

namespace {

// Turns characters into lines: CR LF, LF and CR each end one.
struct LineSplitter {
  const TextSink* sink = nullptr;
  // Set when the last character was CR, so that an LF right after it is swallowed instead of
  // ending a second line. The splitter outlives each decode call, so this holds even when a CR LF
  // pair is split between pieces.
  bool after_cr = false;
  // Finish ends a final line only while this is set, so text ending in a line end gains no extra
  // empty line.
  bool line_open = false;
  uint64_t lines = 0;

  // False for the zero character, which no text holds.
  bool Put(uint32_t character) {
    if (character == 0) return false;
    if (character == '\n' && after_cr) {
      after_cr = false;
      return true;
    }
    // Any other character clears the flag, so "\rx\n" ends two lines.
    after_cr = character == '\r';
    if (character == '\r' || character == '\n') {
      EndLine();
      return true;
    }
    line_open = true;
    if (sink->character) sink->character(character);
    return true;
  }
  void EndLine() {
    line_open = false;
    ++lines;
    if (sink->line_end) sink->line_end();
  }
  void Finish() {
    if (line_open) EndLine();
  }
};

// Feeds the bytes of source from offset `from` to decode, a piece at a time,
// each piece after what the previous one left undecoded. decode takes the
// bytes, whether they are the last, and the offset of their first byte, and
// returns how many it used (the rest waits for more), or false with the offset
// of a byte that is no character.
template <typename Decode>
TextReadResult Feed(const ByteSource& source, uint64_t from, Decode decode) {
  TextReadResult result;
  result.bytes = source.size;
  std::vector<uint8_t> buffer;
  uint64_t offset = from;  // of buffer's first byte
  uint64_t next = from;    // the next byte to read
  while (true) {
    // Zero once every byte is read, and zero at once for an empty text. The loop still calls
    // decode with last set, so any tail kept from earlier is judged.
    const size_t piece =
        static_cast<size_t>(std::min<uint64_t>(kTextPieceBytes, source.size - next));
    // The undecoded tail of the previous piece stays at the front, and the new bytes are appended
    // after it.
    const size_t kept = buffer.size();
    buffer.resize(kept + piece);
    if (piece > 0 && !ReadSource(source, next, buffer.data() + kept, piece)) {
      result.outcome = TextReadOutcome::Unreadable;
      result.read.outcome = FileOutcome::Io;
      result.read.reason = "the file could not be read to its end";
      return result;
    }
    next += piece;
    // When last is set, a decoder must reject a sequence it cannot finish rather than leave it for
    // later.
    const bool last = next >= source.size;
    size_t used = 0;
    uint64_t bad = 0;
    if (!decode(buffer.data(), buffer.size(), last, offset, used, bad)) {
      result.outcome = TextReadOutcome::NotText;
      result.at = bad;
      return result;
    }
    // offset follows the file position of buffer[0], so a bad offset reported by a decoder is a
    // file offset and not a buffer index.
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(used));
    offset += used;
    if (last) return result;
  }
}

// UTF-8 in pieces: a character cut by the piece's end waits for the next.
template <typename Put>
auto Utf8Decoder(Put put) {
  return [put](const uint8_t* data, size_t size, bool last, uint64_t offset, size_t& used,
               uint64_t& bad) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    while (at < size) {
      const size_t begin = at;
      uint32_t character;
      if (!NextUtf8Char(text, at, character)) {
        // A UTF-8 sequence is at most four bytes, so a failure within the final three bytes of a
        // piece that is not the last is left for the next piece. Those bytes stay in the buffer
        // because used is set to at.
        if (!last && size - at < 4) break;  // may be completed by the next piece
        bad = offset + at;
        return false;
      }
      // The zero character is reported at begin, the offset of its first byte.
      if (!put(character)) {
        bad = offset + begin;
        return false;
      }
    }
    used = at;
    return true;
  };
}

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

template <typename Put>
auto Utf16Decoder(bool big_endian, Put put) {
  return [big_endian, put](const uint8_t* data, size_t size, bool last, uint64_t offset,
                           size_t& used, uint64_t& bad) {
    auto unit_at = [&](size_t at) -> uint32_t {
      // Example: bytes 0x41 0x00 give 0x0041 little-endian and 0x4100 big-endian.
      return big_endian ? (data[at] << 8 | data[at + 1]) : (data[at + 1] << 8 | data[at]);
    };
    size_t at = 0;
    while (at + 1 < size) {
      uint32_t character = unit_at(at);
      size_t length = 2;
      if (IsHighSurrogate(character)) {
        // A surrogate pair needs four bytes. If they are not all present before the last piece,
        // the high unit waits in the buffer.
        if (at + 3 >= size && !last) break;  // its partner may be in the next piece
        if (at + 3 >= size || !IsLowSurrogate(unit_at(at + 2))) {
          bad = offset + at;
          return false;
        }
        // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        character = 0x10000 + ((character - 0xD800) << 10) + (unit_at(at + 2) - 0xDC00);
        length = 4;
      } else if (IsLowSurrogate(character)) {
        bad = offset + at;
        return false;
      }
      if (!put(character)) {
        bad = offset + at;
        return false;
      }
      at += length;
    }
    // In a piece that is not the last, a single trailing byte is simply kept through used.
    if (last && at < size) {  // an odd byte at the end
      bad = offset + at;
      return false;
    }
    used = at;
    return true;
  };
}

template <typename Put>
auto CodePageDecoder(const CodePageTable& table, Put put) {
  return [&table, put](const uint8_t* data, size_t size, bool last, uint64_t offset, size_t& used,
                       uint64_t& bad) {
    size_t at = 0;
    while (at < size) {
      const uint8_t byte = data[at];
      uint32_t character = table.single[byte];
      size_t length = 1;
      if (table.lead[byte]) {
        if (at + 1 >= size && !last) break;
        // The pairs table is indexed by lead << 8 | trail. A lead byte at the very end of the file
        // has no partner, gets kNoCharacter and fails.
        character = at + 1 < size ? table.pairs[byte << 8 | data[at + 1]] : kNoCharacter;
        length = 2;
      }
      if (character == kNoCharacter || !put(character)) {
        bad = offset + at;
        return false;
      }
      at += length;
    }
    used = at;
    return true;
  };
}

TextReadResult ReadSourceText(const ByteSource& source, const CodePageTable& table,
                              const TextSink& sink) {
  uint8_t head[3] = {0, 0, 0};
  const size_t head_size = static_cast<size_t>(std::min<uint64_t>(3, source.size));
  if (!ReadSource(source, 0, head, head_size)) {
    TextReadResult failed;
    failed.outcome = TextReadOutcome::Unreadable;
    failed.read.outcome = FileOutcome::Io;
    failed.read.reason = "the file could not be read";
    return failed;
  }
  const TextMark mark = TextMarkOf(head, head_size);
  // Decoding starts past the mark, so the mark is never handed on.
  const uint64_t start = TextMarkSize(mark);
  LineSplitter lines;
  lines.sink = &sink;
  auto put = [&lines](uint32_t character) { return lines.Put(character); };
  TextReadResult result;
  TextEncoding encoding = TextEncoding::Utf8;
  switch (mark) {
    case TextMark::kUtf8:
      encoding = TextEncoding::Utf8WithMark;
      result = Feed(source, start, Utf8Decoder(put));
      break;
    case TextMark::kUtf16Le:
    case TextMark::kUtf16Be:
      encoding = mark == TextMark::kUtf16Le ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
      result = Feed(source, start, Utf16Decoder(mark == TextMark::kUtf16Be, put));
      break;
    case TextMark::kNone: {
      // UTF-8 only when the whole file is: a first pass hands nothing on.
      const TextReadResult checked = Feed(source, 0, Utf8Decoder([](uint32_t) { return true; }));
      // The check pass ends the whole read when the file cannot be read. If it reports NotText,
      // the sink has received nothing yet, and the code page pass restarts from offset 0.
      if (checked.outcome == TextReadOutcome::Unreadable) return checked;
      if (checked.outcome == TextReadOutcome::Read) {
        result = Feed(source, 0, Utf8Decoder(put));
      } else {
        encoding = TextEncoding::CodePage;
        result = Feed(source, 0, CodePageDecoder(table, put));
      }
      break;
    }
  }
  result.encoding = encoding;
  // On failure, Finish is skipped and lines stays 0, although the sink may already hold
  // characters.
  if (result.outcome != TextReadOutcome::Read) return result;
  lines.Finish();
  result.lines = lines.lines;
  return result;
}

}  // namespace

std::string TextEncodingName(TextEncoding encoding, int code_page) {
  switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf8WithMark: return "UTF-8 with a mark";
    case TextEncoding::Utf16Le: return "UTF-16LE";
    case TextEncoding::Utf16Be: return "UTF-16BE";
    case TextEncoding::CodePage: break;
  }
  // TextEncoding::CodePage falls through to here, as does any value the switch does not list.
  return "code page " + std::to_string(code_page);
}

TextReadResult ReadTextFile(const std::string& path, const CodePageTable& table,
                            const TextSink& sink) {
  LockedFile file;
  TextReadResult result;
  result.read = OpenLocked(path, LockMode::Shared, file);
  uint64_t size = 0;
  // The size is read only after the open succeeded. A failure here turns result.read into an Io
  // failure, so the check below returns Unreadable.
  if (result.read && !FileSize(file, size)) {
    result.read.outcome = FileOutcome::Io;
    result.read.reason = "its size cannot be read";
  }
  if (!result.read) {
    result.outcome = TextReadOutcome::Unreadable;
    return result;
  }
  return ReadSourceText(SourceFromFile(file, size), table, sink);
}

TextReadResult ReadTextBytes(const uint8_t* data, size_t size, const CodePageTable& table,
                             const TextSink& sink) {
  return ReadSourceText(SourceFromBytes(data, size), table, sink);
}

}  // namespace talvo
