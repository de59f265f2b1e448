// The records and the frame walk, over resource files held in memory.
#include "resfile/frame_walk.h"

#include <algorithm>
#include <climits>

#include <gtest/gtest.h>

#include "support/res_builder.h"

namespace talvo {
namespace {

using res_test::BuildResFile;
using res_test::BuiltFile;
using res_test::Frame;
using res_test::PutLEAt;
using res_test::TestFrame;

// Clamps the length to the vector, so a cut longer than the file gives the whole file. A shorter
// length ends the source early, the way a truncated file would.
ByteSource Source(const std::vector<uint8_t>& bytes, size_t length) {
  return SourceFromBytes(bytes.data(), std::min(length, bytes.size()));
}
ByteSource Source(const std::vector<uint8_t>& bytes) { return Source(bytes, bytes.size()); }

TEST(ResourceRecords, IndexEntryPositionWrapsLikeThe32BitFormat) {
  // The position is 16 + 8 × id, computed in 32 bits. For example, 1000 gives 8016 and -3 gives
  // 0xFFFFFFF8. INT32_MAX gives 8 × 0x7FFFFFFF + 16 = 0x100000008, which wraps to 8, and INT32_MIN
  // gives 0 + 16.
  EXPECT_EQ(IndexEntryPosition(0), 16u);
  EXPECT_EQ(IndexEntryPosition(1), 24u);
  EXPECT_EQ(IndexEntryPosition(1000), 8016u);
  EXPECT_EQ(IndexEntryPosition(-1), 8u);
  EXPECT_EQ(IndexEntryPosition(-2), 0u);
  EXPECT_EQ(IndexEntryPosition(-3), 0xFFFFFFF8u);
  EXPECT_EQ(IndexEntryPosition(INT32_MAX), 8u);
  EXPECT_EQ(IndexEntryPosition(INT32_MIN), 16u);
}

TEST(ResourceRecords, EachRecordNeedsAllOfItsBytes) {
  std::vector<uint8_t> bytes(1024);
  // Byte i holds i × 31 + 5 mod 256, so bytes 0 to 3 are 05 24 43 62. That makes each field's
  // expected value predictable.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 5);
  for (size_t n = 0; n <= bytes.size(); ++n) {
    IndexEntry entry;
    // Each output starts at 77 so the checks below can see that a failed read leaves it untouched.
    entry.resource_offset = 77;
    ResourceHeader resource;
    resource.kind = 77;
    FrameHeader frame;
    frame.width = 77;
    FramePalette palette;
    palette.entries[0].red = 77;
    // Four copies of one reader let each read start at byte 0 on its own.
    ByteReader r1 = MakeReader(bytes.data(), n), r2 = r1, r3 = r1, r4 = r1;
    // The index entry, the resource header tail and the frame header each need 8 bytes. The
    // palette needs 1024 (256 entries of 4 bytes).
    EXPECT_EQ(ReadIndexEntry(r1, entry), n >= 8) << n;
    EXPECT_EQ(ReadResourceHeaderTail(r2, resource), n >= 8) << n;
    EXPECT_EQ(ReadFrameHeader(r3, frame), n >= 8) << n;
    EXPECT_EQ(ReadFramePalette(r4, palette), n >= 1024) << n;
    // The read is little-endian, so bytes 05 24 43 62 give 0x62432405.
    EXPECT_EQ(entry.resource_offset, n >= 8 ? 0x62432405u : 77u);
    EXPECT_EQ(resource.kind, n >= 8 ? bytes[4] : 77);
    EXPECT_EQ(frame.width, n >= 8 ? 0x2405 : 77);
    EXPECT_EQ(palette.entries[0].red, n >= 1024 ? bytes[0] : 77);
  }
  // Width is bytes 0 and 1, height is bytes 2 and 3, and depth is byte 4, the same layout
  // SetFrameHeader writes.
  ByteReader r = MakeReader(bytes.data(), 8);
  FrameHeader frame;
  ASSERT_TRUE(ReadFrameHeader(r, frame));
  EXPECT_EQ(frame.width, 0x2405);
  EXPECT_EQ(frame.height, 0x6243);
  EXPECT_EQ(frame.bits_per_pixel, bytes[4]);
}

TEST(ResourceRecords, FramePaletteRoundTripsRedFirst) {
  std::vector<uint8_t> bytes(1024);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 11 + 3);
  ByteReader r = MakeReader(bytes.data(), bytes.size());
  FramePalette palette;
  ASSERT_TRUE(ReadFramePalette(r, palette));
  // Entry 1 is bytes 4 to 7, in the order red, green, blue, flags. Writing the palette back must
  // give the input bytes exactly.
  EXPECT_EQ(palette.entries[1].red, bytes[4]);
  EXPECT_EQ(palette.entries[1].green, bytes[5]);
  EXPECT_EQ(palette.entries[1].blue, bytes[6]);
  EXPECT_EQ(palette.entries[1].flags, bytes[7]);
  uint8_t out[kFramePaletteSize];
  WriteFramePalette(palette, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + kFramePaletteSize), bytes);
}

TEST(ResourceRecords, FrameSizeCountsWholeBytesPerPixel) {
  struct Case {
    uint16_t width, height;
    uint8_t bits;
    uint64_t size;
  };
  // The size is 8 + width × height × (bits / 8), plus a 1024-byte palette only at exactly 8 bits.
  // For example, 2 × 2 at 255 bits gives 255 / 8 = 31 bytes per pixel and no palette. 65535² =
  // 4294836225 shows that the sum is done in 64 bits.
  const Case cases[] = {
      {3, 2, 8, 8 + 6 + 1024},
      {7, 0, 8, 8 + 1024},  // no rows, palette all the same
      {40, 30, 24, 8 + 3 * 1200},
      {40, 30, 32, 8 + 4 * 1200},
      {3, 3, 16, 8 + 18},
      {300, 200, 4, 8},  // below 8 bits no pixel bytes count
      {9, 9, 1, 8},
      {9, 9, 0, 8},
      {2, 2, 255, 8 + 4 * 31},
      {65535, 65535, 8, 8 + 4294836225ull + 1024},
      {32768, 32768, 32, 8 + (1ull << 32)},  // exact: a 32-bit product would wrap to 0
  };
  for (const Case& c : cases) {
    FrameHeader h;
    h.width = c.width;
    h.height = c.height;
    h.bits_per_pixel = c.bits;
    EXPECT_EQ(FrameSize(h), c.size) << c.width << "x" << c.height << "x" << int{c.bits};
  }
}

// Frames of many depths and sizes, as the walk must step over them.
std::vector<TestFrame> MixedFrames() {
  // Depths 1, 4, 8, 16, 24 and 32 appear, along with a zero-height and a zero-width frame.
  return {Frame(3, 2, 8, 1),     Frame(5, 4, 24, 2), Frame(2, 2, 32, 3),
          Frame(300, 200, 4, 4), Frame(3, 3, 16, 5), Frame(7, 0, 8, 6),
          Frame(9, 9, 1, 7),     Frame(2, 1, 8, 8),  Frame(0, 5, 24, 9)};
}

BuiltFile MixedFile() {
  // Resource 1 has kind 2, the only kind export takes, and sits between two others, so its index
  // entry and offsets are not at the file's edges.
  return BuildResFile({{1, {Frame(4, 4, 24, 20)}}, {2, MixedFrames()}, {3, {Frame(2, 2, 8, 30)}}});
}

TEST(FrameWalk, StepsOverFramesOfEveryDepth) {
  BuiltFile file = MixedFile();
  ByteSource source = Source(file.bytes);
  std::vector<TestFrame> frames = MixedFrames();
  // FrameIDs count from 1. Walking from the resource's position must find the same frame as
  // looking it up through ResID 1's index entry.
  for (size_t n = 1; n <= frames.size(); ++n) {
    FrameLocation at;
    ASSERT_TRUE(WalkToFrame(source, file.resources[1], static_cast<int32_t>(n), at)) << n;
    EXPECT_EQ(at.position, file.frames[1][n - 1]) << n;
    EXPECT_EQ(at.header.width, frames[n - 1].width) << n;
    EXPECT_EQ(at.header.height, frames[n - 1].height) << n;
    EXPECT_EQ(at.header.bits_per_pixel, frames[n - 1].bits_per_pixel) << n;
    FrameLocation exported;
    ASSERT_TRUE(LocateExportFrame(source, 1, static_cast<int32_t>(n), exported)) << n;
    EXPECT_EQ(exported.position, at.position) << n;
  }
  // Frame 1 sits right behind the 16-byte resource header.
  EXPECT_EQ(file.frames[1][0], file.resources[1] + 16);
}

TEST(FrameWalk, FrameZeroOrBelowReadsNoHeader) {
  BuiltFile file = MixedFile();
  // FrameIDs of zero or below all name the spot right after the resource header. The header is
  // zeroed, which the width preset to 9 shows, rather than read.
  for (int32_t frame_id : {0, -1, -3, INT32_MIN}) {
    FrameLocation at;
    at.header.width = 9;
    ASSERT_TRUE(LocateExportFrame(Source(file.bytes), 1, frame_id, at)) << frame_id;
    EXPECT_EQ(at.position, file.resources[1] + 16);
    EXPECT_EQ(at.header.width, 0);
    EXPECT_EQ(at.header.height, 0);
    EXPECT_EQ(at.header.bits_per_pixel, 0);
  }
  // Only the index entry and the resource header have to be there.
  FrameLocation at;
  // With 16 bytes of resource header, a source that ends exactly at its end is enough, and one
  // byte less fails.
  EXPECT_TRUE(LocateExportFrame(Source(file.bytes, file.resources[1] + 16), 1, 0, at));
  EXPECT_FALSE(LocateExportFrame(Source(file.bytes, file.resources[1] + 15), 1, 0, at));
}

TEST(FrameWalk, ExportTakesOnlyKindTwoImportAnyKind) {
  // 0x82 fails as well, so export compares the whole kind byte with 2 rather than only its low
  // bits.
  for (int kind : {0, 1, 2, 3, 0x82, 255}) {
    BuiltFile file =
        BuildResFile({{static_cast<uint8_t>(kind), {Frame(2, 2, 8, 1), Frame(3, 1, 8, 2)}}});
    FrameLocation at;
    EXPECT_EQ(LocateExportFrame(Source(file.bytes), 0, 1, at), kind == 2) << kind;
    // Import takes any kind and always lands on the second frame (width 3).
    ASSERT_TRUE(LocateImportFrame(Source(file.bytes), 0, at)) << kind;
    EXPECT_EQ(at.position, file.frames[0][1]);
    EXPECT_EQ(at.header.width, 3);
  }
}

TEST(FrameWalk, ImportAssumesAnEightBitFirstFrame) {
  // A 24-bit first frame of 2 x 2 takes 20 bytes; the import looks 1036 bytes on.
  BuiltFile file = BuildResFile({{2, {Frame(2, 2, 24, 1), Frame(2, 2, 8, 2)}}});
  // Import steps over the first frame as if it were 8-bit: 8 header + 2 × 2 pixel bytes + 1024
  // palette.
  uint32_t expected = file.frames[0][0] + 8 + 4 + 1024;
  // The padding keeps the position import assumes inside the file.
  file.bytes.resize(file.bytes.size() + 2048);
  // Written little-endian, 0x00020011 gives width 0x11 and height 2.
  PutLEAt(file.bytes, expected, 0x00020011);
  file.bytes[expected + 4] = 32;
  FrameLocation at;
  ASSERT_TRUE(LocateImportFrame(Source(file.bytes), 0, at));
  EXPECT_EQ(at.position, expected);
  EXPECT_EQ(at.header.width, 0x11);
  EXPECT_EQ(at.header.height, 2);
  EXPECT_EQ(at.header.bits_per_pixel, 32);
}

// Cut the file at every length: each lookup succeeds exactly when every byte
// it needs is there, and then gives what the whole file gives.
TEST(FrameWalk, EveryCutShorterThanTheNeededBytesFails) {
  BuiltFile file = MixedFile();
  std::vector<TestFrame> frames = MixedFrames();
  for (size_t n = 1; n <= frames.size(); ++n) {
    // Export of frame n succeeds only if the frame's own header and rows all fit. Its palette is
    // not needed.
    uint64_t need = file.frames[1][n - 1] + 8ull + frames[n - 1].rows.size();
    for (size_t length = 0; length <= file.bytes.size(); ++length) {
      FrameLocation at;
      bool ok = LocateExportFrame(Source(file.bytes, length), 1, static_cast<int32_t>(n), at);
      ASSERT_EQ(ok, length >= need) << "frame " << n << " cut at " << length;
      if (ok) {
        EXPECT_EQ(at.position, file.frames[1][n - 1]);
      }
    }
  }
  // Import in resource 1 lands on frame 2 (5 × 4 at 24 bits), so it needs that frame whole: 8 + 60
  // bytes past its position.
  uint64_t import_need = file.frames[1][1] + FrameSize(FrameHeader{5, 4, 24});
  for (size_t length = 0; length <= file.bytes.size(); ++length) {
    FrameLocation at;
    bool ok = LocateImportFrame(Source(file.bytes, length), 1, at);
    ASSERT_EQ(ok, length >= import_need) << "cut at " << length;
  }
}

TEST(FrameWalk, NegativeResIdReadsTheWrappedEntry) {
  BuiltFile file = MixedFile();
  // ResID -1 wraps to position 8, inside the game's own 16 bytes.
  PutLEAt(file.bytes, 8, file.resources[1]);
  FrameLocation at;
  // With the entry at 8 pointing at resource 1, ResID -1 finds frame 2 the same way ResID 1 does.
  ASSERT_TRUE(LocateExportFrame(Source(file.bytes), -1, 2, at));
  EXPECT_EQ(at.position, file.frames[1][1]);
  // ResID -3 wraps to 0xFFFFFFF8, far past the end.
  EXPECT_FALSE(LocateExportFrame(Source(file.bytes), -3, 1, at));
  EXPECT_FALSE(LocateImportFrame(Source(file.bytes), -3, at));
}

void SetFrameHeader(BuiltFile& f, size_t pos, uint16_t width, uint16_t height, uint8_t bits) {
  // Writes the frame header fields in little-endian order.
  f.bytes[pos] = static_cast<uint8_t>(width);
  f.bytes[pos + 1] = static_cast<uint8_t>(width >> 8);
  f.bytes[pos + 2] = static_cast<uint8_t>(height);
  f.bytes[pos + 3] = static_cast<uint8_t>(height >> 8);
  f.bytes[pos + 4] = bits;
}

// Every way a lookup can run past the end of the file. Each case patches a
// good file; the lookups must fail rather than read outside it.
TEST(FrameWalk, PastTheEndCasesFail) {
  struct Case {
    const char* name;
    int32_t res_id;
    int32_t frame_id;
    void (*patch)(BuiltFile&);
    bool export_ok;
    bool import_ok;
  };
  // The index entry for ResID 0 lies at 16. The frames are 4×3 and 5×2 at 8 bits and 2×2 at 24
  // bits. Export needs the frame's header and rows, and import needs frame 2 whole with its
  // palette. That is why one short palette byte fails import but not export, and why FrameID 4
  // fails only export. 32768 × 32768 at 32 bits is 2^32 pixel bytes, which a 32-bit total would
  // wrap to 8.
  const Case cases[] = {
      {"untouched file", 0, 2, [](BuiltFile&) {}, true, true},
      {"ResID beyond the file", 100000, 1, [](BuiltFile&) {}, false, false},
      {"largest ResID wraps into the magic", INT32_MAX, 1, [](BuiltFile&) {}, false, false},
      {"offset at the end", 0, 1,
       [](BuiltFile& f) { PutLEAt(f.bytes, 16, static_cast<uint32_t>(f.bytes.size())); }, false,
       false},
      {"header straddles the end", 0, 1,
       [](BuiltFile& f) { PutLEAt(f.bytes, 16, static_cast<uint32_t>(f.bytes.size() - 12)); },
       false, false},
      {"offset whose header would wrap past 4 GiB", 0, 1,
       [](BuiltFile& f) { PutLEAt(f.bytes, 16, 0xFFFFFFF8u); }, false, false},
      {"FrameID beyond the last frame", 0, 4, [](BuiltFile&) {}, false, true},
      {"huge FrameID", 0, INT32_MAX, [](BuiltFile&) {}, false, true},
      {"8-bit rows claiming 65535 x 65535", 0, 2,
       [](BuiltFile& f) { SetFrameHeader(f, f.frames[0][1], 65535, 65535, 8); }, false, false},
      {"24-bit rows claiming 65535 x 65535", 0, 2,
       [](BuiltFile& f) { SetFrameHeader(f, f.frames[0][1], 65535, 65535, 24); }, false, false},
      {"second frame's palette cut short", 0, 2,
       [](BuiltFile& f) { f.bytes.resize(f.frames[0][1] + 8 + 10 + 1023); }, true, false},
      {"first frame claiming 65535 x 65535", 0, 2,
       [](BuiltFile& f) { SetFrameHeader(f, f.frames[0][0], 65535, 65535, 8); }, false, false},
      {"frame whose 32-bit size wraps to 8", 0, 2,
       [](BuiltFile& f) { SetFrameHeader(f, f.frames[0][0], 32768, 32768, 32); }, false, false},
  };
  for (const Case& c : cases) {
    // The file is rebuilt for each case so that patches never pile up.
    BuiltFile file =
        BuildResFile({{2, {Frame(4, 3, 8, 1), Frame(5, 2, 8, 2), Frame(2, 2, 24, 3)}}});
    c.patch(file);
    FrameLocation at;
    EXPECT_EQ(LocateExportFrame(Source(file.bytes), c.res_id, c.frame_id, at), c.export_ok)
        << c.name;
    EXPECT_EQ(LocateImportFrame(Source(file.bytes), c.res_id, at), c.import_ok) << c.name;
  }
}

TEST(FrameWalk, WalkOfTinyFramesEndsAtTheEndOfTheFile) {
  // Depth-4 frames take 8 bytes each: a huge FrameID stops when the file does.
  std::vector<TestFrame> frames(2000, Frame(1000, 1000, 4, 0));
  BuiltFile file = BuildResFile({{2, frames}});
  FrameLocation at;
  ASSERT_TRUE(LocateExportFrame(Source(file.bytes), 0, 2000, at));
  EXPECT_EQ(at.position, file.frames[0][1999]);
  // 2001 is one past the last frame, and INT32_MAX fails the same way.
  EXPECT_FALSE(LocateExportFrame(Source(file.bytes), 0, 2001, at));
  EXPECT_FALSE(LocateExportFrame(Source(file.bytes), 0, INT32_MAX, at));
}

}  // namespace
}  // namespace talvo
