// A font sheet taken to its saved form in one step, and cells put on it
// afterwards, give the bytes of the three conversions a save makes of a
// 24-bit sheet drawn whole.
#include "image/gray_ramp.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/raster_image.h"

#include "gtest/gtest.h"
#include "support/bmp_fixture.h"

namespace talvo {
namespace {

using talvo_test::Bgr;
using talvo_test::BmpSpec;
using talvo_test::MakeBmp;

// Colours that are grays half of the time, as the cells of a sheet are, and
// any colour otherwise.
Bgr SomeColour(std::mt19937& random) {
  const auto level = static_cast<uint8_t>(random());
  if (random() % 2 == 0) return Bgr{level, level, level};
  return Bgr{level, static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
}

RasterImage Loaded(const BmpSpec& spec) {
  const std::vector<uint8_t> bytes = MakeBmp(spec);
  RasterImage image;
  image.LoadFromMemory(bytes.data(), bytes.size());
  return image;
}

void TheRoute(RasterImage& image) {
  image.SetPixelFormat(PixelFormat::pf24bit);
  image.SetPixelFormat(PixelFormat::pf8bit);
  image.SetPalette(&GrayRamp());
}

TEST(GrayRamp, OneStepGivesWhatTheThreeConversionsGive) {
  std::mt19937 random(7);
  std::vector<Bgr> palette;
  for (int i = 0; i < 256; ++i) palette.push_back(SomeColour(random));
  palette[9] = palette[3];  // the same colour twice: the route keeps only one index
  palette[200] = palette[3];
  struct Case {
    const char* name;
    int bits;
    size_t entries;
    bool top_down;
  };
  const Case cases[] = {
      {"8-bit, a full table", 8, 256, false},
      {"8-bit, indices past a short table", 8, 40, false},
      {"8-bit, top-down", 8, 256, true},
      {"24-bit", 24, 0, false},
      {"32-bit", 32, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpSpec spec;
    spec.width = 37;  // rows padded
    spec.height = 11;
    spec.bits = c.bits;
    spec.top_down = c.top_down;
    spec.x_ppm = spec.y_ppm = 2835;
    spec.palette.assign(palette.begin(), palette.begin() + static_cast<ptrdiff_t>(c.entries));
    for (int i = 0; i < spec.width * spec.height; ++i) {
      spec.indices.push_back(static_cast<uint8_t>(random()));
      spec.pixels.push_back(SomeColour(random));
    }
    RasterImage routed = Loaded(spec);
    TheRoute(routed);
    RasterImage direct = Loaded(spec);
    direct.ConvertToGrayRamp();
    EXPECT_EQ(direct.EncodeBmp(), routed.EncodeBmp());
  }
}

TEST(GrayRamp, CellsPutOnTheSheetAsTheRouteMapsThem) {
  std::mt19937 random(11);
  BmpSpec spec;
  spec.width = 30;
  spec.height = 20;
  for (int i = 0; i < spec.width * spec.height; ++i) spec.pixels.push_back(SomeColour(random));
  // Inside, and cut by each edge of the sheet.
  const int corners[][2] = {{5, 4}, {24, 3}, {2, 16}, {-4, 6}, {8, -5}, {27, 18}};
  constexpr int kSide = 9;
  for (const auto& at : corners) {
    SCOPED_TRACE(std::to_string(at[0]) + "," + std::to_string(at[1]));
    RasterImage cell;
    cell.SetWidth(kSide);
    cell.SetHeight(kSide);
    cell.SetPixelFormat(PixelFormat::pf24bit);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const Bgr c = SomeColour(random);
        uint8_t* p = cell.ScanLine(y) + 3 * x;
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
      }
    }
    // The route: the cell drawn on the 24-bit sheet, then the save's conversions.
    RasterImage routed = Loaded(spec);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const int sx = at[0] + x;
        const int sy = at[1] + y;
        if (sx < 0 || sy < 0 || sx >= spec.width || sy >= spec.height) continue;
        memcpy(routed.ScanLine(sy) + 3 * sx, cell.ScanLine(y) + 3 * x, 3);
      }
    }
    TheRoute(routed);
    RasterImage direct = Loaded(spec);
    direct.ConvertToGrayRamp();
    PutGrayRampCell(GetGrayRampCoder(), cell, direct, at[0], at[1]);
    EXPECT_EQ(direct.EncodeBmp(), routed.EncodeBmp());
  }
}

}  // namespace
}  // namespace talvo
