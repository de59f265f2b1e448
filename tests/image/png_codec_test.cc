// The encoder's files taken apart with zlib alone, on every system: the
// chunks and their sums, the stream inflated and its rows unfiltered back to
// the pixels, for the runs and copies the deflate writes (runs of a byte and
// of a pixel of every length around a copy's limits, rows that repeat, bytes
// of every value).
#include "image/png_codec.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include <gtest/gtest.h>

#include "base/errors.h"

#include "support/image_fixture.h"

namespace talvo {
namespace {

uint32_t Read32(const std::vector<uint8_t>& file, size_t at) {
  return uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 | uint32_t{file[at + 2]} << 8 |
         file[at + 3];
}

// The pixels of a file as this encoder writes it (each row filtered by the
// row above, or not filtered), top row first, red, green, blue; empty with a
// note in error.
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
    if (row[0] != 0 && row[0] != 2) {
      error = "filter " + std::to_string(row[0]);
      return {};
    }
    const uint8_t keep = row[0] == 2 ? 0xFF : 0x00;  // None: nothing of the row above
    for (size_t i = 0; i + 1 < line; ++i)
      above[i] = static_cast<uint8_t>((above[i] & keep) + row[1 + i]);
    pixels.insert(pixels.end(), above.begin(), above.end());
  }
  return pixels;
}

void ExpectReadsBack(const RasterImage& image, const std::string& what,
                     const std::vector<uint8_t>& file) {
  std::string error;
  const std::vector<uint8_t> pixels = Decode(file, image.Width(), image.Height(), error);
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

void ExpectReadsBack(const RasterImage& image, const std::string& what) {
  ExpectReadsBack(image, what, EncodePng(image));
}

// Rows first .. first + count - 1 of image as an image of their own.
RasterImage RowsOf(const RasterImage& image, int first, int count) {
  return talvo_test::PaintedImage(image.Width(), count, [&image, first](int x, int y) {
    return image.PixelColor(x, first + y);
  });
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

TEST(EncodePngStream, BandsWithTheHeadDrawnLast) {
  // Rows repeated in threes, so that bands start on rows that repeat the one
  // above and on rows that do not.
  const RasterImage image = talvo_test::PaintedImage(41, 30, [](int x, int y) {
    return Rgb{static_cast<uint8_t>(x * 5 + y / 3), static_cast<uint8_t>(y / 3 * 40), 77};
  });
  const struct {
    int head_rows, band;
  } cases[] = {{0, 1}, {0, 7}, {0, 30}, {1, 1}, {3, 5}, {12, 64}, {30, 4}};
  for (const auto& c : cases) {
    const std::string what =
        "head " + std::to_string(c.head_rows) + ", bands of " + std::to_string(c.band);
    PngRowsPtr png = StartPngRows(image.Width(), image.Height(), c.head_rows);
    for (int y = c.head_rows; y < image.Height(); y += c.band) {
      const int rows = std::min(c.band, image.Height() - y);
      // A band may hold more rows than it gives.
      AddPngRows(*png, RowsOf(image, y, std::min(c.band, image.Height() - y)), rows);
    }
    const std::vector<uint8_t> file =
        FinishPngRows(*png, RowsOf(image, 0, std::max(c.head_rows, 1)));
    ExpectReadsBack(image, what, file);
    if (c.head_rows == 0) {
      EXPECT_EQ(file, EncodePng(image)) << what;
    }
  }
}

TEST(EncodePngStream, RowsPastThePictureOrMissingAreRefused) {
  const RasterImage band = talvo_test::PaintedImage(8, 4, [](int, int) { return Rgb{1, 2, 3}; });
  PngRowsPtr png = StartPngRows(8, 6, 2);
  AddPngRows(*png, band, 3);
  EXPECT_THROW(AddPngRows(*png, band, 2), Error);  // 2 + 3 + 2 rows of 6
  EXPECT_THROW(FinishPngRows(*png, band), Error);  // one row missing
  AddPngRows(*png, band, 1);
  const RasterImage narrow = talvo_test::PaintedImage(7, 4, [](int, int) { return Rgb{}; });
  EXPECT_THROW(FinishPngRows(*png, narrow), Error);
  EXPECT_NO_THROW(FinishPngRows(*png, band));
  EXPECT_THROW(StartPngRows(8, 6, 7), Error);
}

}  // namespace
}  // namespace talvo
