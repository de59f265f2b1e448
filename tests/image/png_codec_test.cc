// The encoder's files taken apart with zlib alone, on every system: the
// chunks and their sums, the stream inflated and its rows unfiltered back to
// the pixels, for the runs and copies the deflate writes (runs of a byte and
// of a pixel of every length around a copy's limits, rows that repeat, bytes
// of every value).
#include "image/png_codec.h"

#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include <gtest/gtest.h>

#include "support/image_fixture.h"

namespace talvo {
namespace {

uint32_t Read32(const std::vector<uint8_t>& file, size_t at) {
  return uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 | uint32_t{file[at + 2]} << 8 |
         file[at + 3];
}

// The pixels of a file as this encoder writes it (every row filtered by the
// row above), top row first, red, green, blue; empty with a note in error.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& file, int width, int height,
                            std::string& error) {
  static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (file.size() < 8 || memcmp(file.data(), kSignature, 8) != 0) {
    error = "no signature";
    return {};
  }
  std::vector<uint8_t> data;
  std::vector<std::string> chunks;
  for (size_t at = 8; at < file.size();) {
    if (file.size() - at < 12) {
      error = "chunk cut short";
      return {};
    }
    const uint32_t length = Read32(file, at);
    if (file.size() - at - 12 < length) {
      error = "chunk longer than the file";
      return {};
    }
    const std::string type(file.begin() + at + 4, file.begin() + at + 8);
    const uLong crc = crc32(0, file.data() + at + 4, length + 4);
    if (crc != Read32(file, at + 8 + length)) error = "bad sum of " + type;
    if (type == "IHDR" && (Read32(file, at + 8) != static_cast<uint32_t>(width) ||
                           Read32(file, at + 12) != static_cast<uint32_t>(height)))
      error = "wrong size";
    if (type == "IDAT")
      data.insert(data.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
    chunks.push_back(type);
    at += 12 + length;
  }
  if (chunks != std::vector<std::string>{"IHDR", "IDAT", "IEND"}) error = "chunks out of order";
  if (!error.empty()) return {};
  const size_t line = static_cast<size_t>(width) * 3 + 1;
  std::vector<uint8_t> rows(line * height + 1);  // one more: a stream too long shows
  uLongf size = static_cast<uLongf>(rows.size());
  const int inflated = uncompress(rows.data(), &size, data.data(), static_cast<uLong>(data.size()));
  if (inflated != Z_OK || size != line * height) {
    error = "stream does not inflate to the rows: " + std::to_string(inflated);
    return {};
  }
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> above(line - 1, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rows.data() + line * y;
    if (row[0] != 2) {
      error = "filter " + std::to_string(row[0]);
      return {};
    }
    for (size_t i = 0; i + 1 < line; ++i) above[i] = static_cast<uint8_t>(above[i] + row[1 + i]);
    pixels.insert(pixels.end(), above.begin(), above.end());
  }
  return pixels;
}

void ExpectReadsBack(const RasterImage& image, const std::string& what) {
  std::string error;
  const std::vector<uint8_t> pixels =
      Decode(EncodePng(image), image.Width(), image.Height(), error);
  ASSERT_TRUE(error.empty()) << what << ": " << error;
  size_t wrong = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const Rgb c = image.PixelColor(x, y);
      const uint8_t* got = pixels.data() + 3 * (static_cast<size_t>(y) * image.Width() + x);
      wrong += got[0] != c.red || got[1] != c.green || got[2] != c.blue;
    }
  }
  EXPECT_EQ(wrong, 0u) << what;
}

TEST(EncodePngStream, RunsOfEveryLengthAroundACopysLimits) {
  // Spans of one gray (runs of a byte) and of one colour (runs of a pixel),
  // each ended by a pixel that breaks it or that shares its first two bytes,
  // so that each run's length in bytes falls just below, on and past
  // multiples of the longest copy, by whole pixels and by parts of one.
  enum class Span { Gray, Colour, ColourEndingInPart };
  for (int span : {1, 2, 3, 4, 85, 86, 87, 172, 173, 174, 175, 258, 259, 260, 300}) {
    for (Span kind : {Span::Gray, Span::Colour, Span::ColourEndingInPart}) {
      const int width = 3 * span + 2;
      auto colour = [&](int x, int y) {
        const uint8_t v = static_cast<uint8_t>(40 * (x / (span + 1)) + y);
        const Rgb run =
            kind == Span::Gray ? Rgb{v, v, v} : Rgb{v, static_cast<uint8_t>(v + 90), 200};
        if (x % (span + 1) != span) return run;
        if (kind == Span::ColourEndingInPart) return Rgb{run.red, run.green, 17};
        return Rgb{static_cast<uint8_t>(x), 7, static_cast<uint8_t>(y)};
      };
      ExpectReadsBack(talvo_test::PaintedImage(width, 3, colour),
                      std::to_string(span) + " kind " + std::to_string(static_cast<int>(kind)));
    }
  }
}

TEST(EncodePngStream, RowsThatRepeatAndBytesOfEveryValue) {
  struct Case {
    const char* what;
    int width, height;
    Rgb (*colour)(int x, int y);
  } cases[] = {
      {"one pixel", 1, 1,
       [](int, int) {
         return Rgb{255, 144, 143};
       }},
      {"one column", 1, 40,
       [](int, int y) {
         return Rgb{static_cast<uint8_t>(y / 3), 0, 9};
       }},
      {"every value", 256, 3,
       [](int x, int y) {
         return Rgb{static_cast<uint8_t>(x), static_cast<uint8_t>(255 - x),
                    static_cast<uint8_t>(x * 7 + y)};
       }},
      {"noise", 97, 50,
       [](int x, int y) {
         const uint32_t h = (static_cast<uint32_t>(x) * 2654435761u) ^ (y * 40503u + 0x9E37u);
         return Rgb{static_cast<uint8_t>(h >> 24), static_cast<uint8_t>(h >> 16),
                    static_cast<uint8_t>(h >> 8)};
       }},
      {"bands repeated", 1100, 60,
       [](int x, int y) {
         const int band = y / 7;
         return x / 48 % 2 == band % 2 ? Rgb{230, 0, 0} : Rgb{60, 60, 60};
       }},
      {"all one colour", 700, 20,
       [](int, int) {
         return Rgb{0, 0, 0};
       }},
  };
  for (const Case& c : cases)
    ExpectReadsBack(talvo_test::PaintedImage(c.width, c.height, c.colour), c.what);
}

}  // namespace
}  // namespace talvo
