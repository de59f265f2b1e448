// Palettes: the fixed ones, entry copies, and nearest-colour mapping.
#include "image/palette.h"

#include <cstdint>
#include <set>
#include <vector>

#include "image/palette_map.h"

#include "gtest/gtest.h"

namespace talvo {
namespace {

TEST(Palette, GrayRampAndHalftoneEntries) {
  const Palette& ramp = GrayRamp();
  ASSERT_EQ(ramp.entries.size(), 256u);
  // The ramp carries version 0x300, and every entry i is gray i with flags 0xFF.
  EXPECT_EQ(ramp.version, 0x300);
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry& e = ramp.entries[i];
    EXPECT_TRUE(e.red == i && e.green == i && e.blue == i && e.flags == 0xFF) << i;
  }

  const Palette& h = HalftonePalette();
  ASSERT_EQ(h.entries.size(), 256u);
  // Indices 1, 6 and 36 each step one channel by one level of 51, so the first 216 entries form a
  // 6 x 6 x 6 cube, and entry 215 is white.
  EXPECT_EQ(h.entries[1].blue, 51);  // blue fastest, red slowest
  EXPECT_EQ(h.entries[6].green, 51);
  EXPECT_EQ(h.entries[36].red, 51);
  EXPECT_EQ(h.entries[215].red + h.entries[215].green + h.entries[215].blue, 765);
  std::set<int> grays;
  for (const PaletteEntry& e : h.entries)
    if (e.red == e.green && e.green == e.blue) grays.insert(e.red);
  // The set counts distinct gray levels, not entries, so a repeated gray would lower the count.
  EXPECT_EQ(grays.size(), 46u);
  const int first_extras[] = {6, 11, 17, 23, 28, 34, 40, 45};  // k * 255 / 45 for k = 1 .. 8
  for (int i = 0; i < 8; ++i) EXPECT_EQ(h.entries[216 + i].red, first_extras[i]) << i;
  EXPECT_EQ(h.entries[255].red, 249);
}

TEST(Palette, CreateAndGetEntries) {
  std::vector<PaletteEntry> many(300, PaletteEntry{1, 2, 3, 4});
  // Entries past the first 256 are dropped.
  EXPECT_EQ(CreatePalette(many).entries.size(), 256u);

  Palette p =
      CreatePalette({PaletteEntry{1, 2, 3, 0}, PaletteEntry{4, 5, 6, 0}, PaletteEntry{7, 8, 9, 0}});
  PaletteEntry out[4];
  for (PaletteEntry& e : out) e = PaletteEntry{99, 99, 99, 99};
  // Starting at 1 and asking for 4, only entries 1 and 2 exist, so 2 are copied and the return
  // value reports that count.
  EXPECT_EQ(GetPaletteEntries(p, 1, 4, out), 2u);
  EXPECT_EQ(out[0].red, 4);
  EXPECT_EQ(out[1].blue, 9);
  EXPECT_EQ(out[2].red, 99);  // untouched
  // A start equal to the size copies nothing.
  EXPECT_EQ(GetPaletteEntries(p, 3, 4, out), 0u);
}

TEST(Palette, NearestTakesTheLowestIndexOnATie) {
  Palette p = CreatePalette({PaletteEntry{10, 0, 0, 0}, PaletteEntry{0, 0, 0, 0},
                             PaletteEntry{20, 0, 0, 0}, PaletteEntry{0, 0, 0, 0}});
  // 15 is 5 away from both 10 and 20, so the lower index, 0, wins; 16 is closer to 20.
  EXPECT_EQ(NearestIndex(p, Rgb{15, 0, 0}), 0);
  EXPECT_EQ(NearestIndex(p, Rgb{16, 0, 0}), 2);
  // Green 1 is equally far from entries 1 and 3, and index 1 is taken.
  EXPECT_EQ(NearestIndex(p, Rgb{0, 1, 0}), 1);
  // An empty palette gives index 0.
  EXPECT_EQ(NearestIndex(Palette(), Rgb{5, 5, 5}), 0);
}

TEST(Palette, HalftoneLookupMatchesTheFullSearch) {
  const HalftoneTables& t = GetHalftoneTables();
  const Palette& h = HalftonePalette();
  auto check = [&](int r, int g, int b) {
    Rgb c{uint8_t(r), uint8_t(g), uint8_t(b)};
    ASSERT_EQ(HalftoneIndex(t, c.red, c.green, c.blue), NearestIndex(h, c))
        << r << " " << g << " " << b;
  };
  // Red, green and blue step by the coprime strides 5, 3 and 7, sampling the cube unevenly.
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 3)
      for (int b = 0; b < 256; b += 7) check(r, g, b);
  // Near the gray axis the extra grays compete with the cube.
  for (int v = 0; v < 256; ++v)
    for (int dr = -6; dr <= 6; ++dr)
      for (int db = -6; db <= 6; ++db)
        if (v + dr >= 0 && v + dr < 256 && v + db >= 0 && v + db < 256) check(v + dr, v, v + db);
}

TEST(Palette, NearestMapMatchesTheFullSearch) {
  uint32_t seed = 5;
  auto next = [&seed] {
    // A fixed seed makes the colours repeat from run to run; bits 16 to 23 of each step are used.
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  for (size_t size : {size_t{1}, size_t{2}, size_t{16}, size_t{100}, size_t{256}}) {
    std::vector<PaletteEntry> entries;
    for (size_t i = 0; i < size; ++i) entries.push_back(PaletteEntry{next(), next(), next(), 0});
    if (size > 2) entries[size - 1] = entries[0];  // a duplicate: the first must win
    Palette p = CreatePalette(entries);
    NearestMap map = MakeNearestMap(p);
    for (int n = 0; n < 20000; ++n) {
      Rgb c{next(), next(), next()};
      ASSERT_EQ(MapNearest(map, c.red, c.green, c.blue), NearestIndex(p, c)) << size;
    }
    // Steps of 17 include both 0 and 255, so the corners and faces of the colour cube are checked.
    for (int r = 0; r < 256; r += 17)
      for (int g = 0; g < 256; g += 17)
        for (int b = 0; b < 256; b += 17) {
          Rgb c{uint8_t(r), uint8_t(g), uint8_t(b)};
          ASSERT_EQ(MapNearest(map, c.red, c.green, c.blue), NearestIndex(p, c)) << size;
        }
  }
}

}  // namespace
}  // namespace talvo
