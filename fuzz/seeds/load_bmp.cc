// BMP files as the tests write them: each depth, both row orders, and cut.
#include "seeds/fuzz_seeds.h"
#include "support/bmp_fixture.h"

namespace fuzz_seeds {

namespace {

// A 5 x 3 image with one colour per pixel, in order; pixel i gets components i * 17, 255 - i and
// i, so pixel 14 is 238, 241, 14 and no two pixels match.
talvo_test::BmpSpec Colour(int bits, bool top_down) {
  talvo_test::BmpSpec spec;
  spec.width = 5;
  spec.height = 3;
  spec.bits = bits;
  spec.top_down = top_down;
  for (int i = 0; i < 15; ++i)
    spec.pixels.push_back(
        {static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i)});
  return spec;
}

}  // namespace

std::vector<Seed> Seeds() {
  const std::vector<uint8_t> gray = talvo_test::MakeBmp(talvo_test::GrayRampBmp(7, 4, 9));
  std::vector<uint8_t> cut = gray;
  // Drops the last 5 bytes, so the header is whole and the pixel data ends early.
  cut.resize(cut.size() - 5);
  return {
      {"8-bit", gray},
      {"8-bit cut", cut},
      {"24-bit", talvo_test::MakeBmp(Colour(24, false))},
      {"24-bit top-down", talvo_test::MakeBmp(Colour(24, true))},
      {"32-bit", talvo_test::MakeBmp(Colour(32, false))},
      {"header only", std::vector<uint8_t>(gray.begin(), gray.begin() + 54)},
  };
}

}  // namespace fuzz_seeds
