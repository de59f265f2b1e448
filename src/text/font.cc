// What fonts share on every system: the em height, and the text loop that
// places each character's glyph in its cell.
#include "text/font.h"

#include <algorithm>
#include <string>
#include <vector>

#include "text/font_glyphs.h"

namespace talvo {

int EmPixelsForPoints(int points) {
  int64_t magnitude = points < 0 ? -static_cast<int64_t>(points) : points;
  // magnitude x 96 / 72, rounded with halves upward (away from zero here).
  int64_t pixels = (magnitude * kLogicalDpi * 2 + 72) / (72 * 2);
  return static_cast<int>(std::min<int64_t>(pixels, INT32_MAX));
}

const FontInfo& GetFontInfo(const Font& font) { return StateOf(font).info; }

const FontRunStats& GetFontRunStats(const Font& font) { return StateOf(font).stats; }

namespace {

void Remember(std::vector<uint32_t>& list, uint32_t code_point) {
  if (list.size() < kMaxListedCharacters) list.push_back(code_point);
}

// The slow path, for a character the chosen face lacks: the face that lends
// it, looked up once per distinct character, or kNoFace; counted in the stats.
FaceSlot LendingFaceFor(Font& font, FontState& state, uint32_t code_point) {
  auto found = state.face_of.find(code_point);
  const bool first_time = found == state.face_of.end();
  const FaceSlot slot = first_time ? FindLendingFace(font, code_point) : found->second;
  if (first_time) state.face_of.emplace(code_point, slot);
  FontRunStats& stats = state.stats;
  if (slot == kNoFace) {
    ++stats.missing_characters;
    if (first_time) Remember(stats.first_missing, code_point);
    return slot;
  }
  ++stats.fallback_characters;
  if (first_time) {
    Remember(stats.first_fallback, code_point);
    const std::string family = LendingFamily(font, slot);
    auto& families = stats.fallback_families;
    if (std::find(families.begin(), families.end(), family) == families.end())
      families.push_back(family);
  }
  return slot;
}

}  // namespace

int64_t DrawText(const PixelView& view, Font& font, Rgb brush, int x, int y,
                 const std::string& bytes) {
  FontState& state = StateOf(font);
  const FontInfo& info = state.info;
  PrepareBlendTable(state.blend, state.color, brush);
  const int64_t baseline = static_cast<int64_t>(y) + info.ascent;
  const int64_t cell_bottom = baseline + info.descent;
  int64_t pen = x;
  for (uint32_t code_point : DecodeCodeBytes(*state.decoder, bytes)) {
    const FaceSlot slot = ChosenFaceHasGlyph(font, code_point)
                              ? kChosenFace
                              : LendingFaceFor(font, state, code_point);
    GlyphImage glyph;
    // A glyph that cannot be rendered draws nothing and takes no room.
    if (!RenderGlyph(font, slot, code_point, glyph)) continue;
    PlainArea cell{pen, y, pen + glyph.advance, cell_bottom};
    FillCell(view, cell.left, cell.top, cell.right, cell.bottom, brush);
    BlendCoverage(view, glyph.coverage, pen + glyph.left, baseline - glyph.top, state.blend, cell);
    pen += glyph.advance;
  }
  return pen - x;
}

}  // namespace talvo
