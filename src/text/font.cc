// What fonts share on every system: the em height, and the text loop that
// places each character's glyph in its cell.
#include "text/font.h"

#include <algorithm>
#include <string>
#include <utility>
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

std::string LastLendingFamily(Font& font) {
  const FaceSlot slot = StateOf(font).last_lender;
  return slot == kNoFace ? std::string() : LendingFamily(font, slot);
}

const TextBounds& LastTextBounds(const Font& font) { return StateOf(font).last_bounds; }

const std::vector<BorrowedCharacter>& LastBorrowedCharacters(const Font& font) {
  return StateOf(font).last_borrowed;
}

std::vector<uint32_t> CharactersOf(Font& font, const std::string& bytes) {
  return DecodeCodeBytes(*StateOf(font).decoder, bytes);
}

bool IsOneCharacter(Font& font, const std::string& bytes) {
  if (bytes.size() != 2) return false;
  CodePageDecoder& decoder = *StateOf(font).decoder;
  const auto lead = static_cast<uint8_t>(bytes[0]);
  const auto trail = static_cast<uint8_t>(bytes[1]);
  uint32_t code_point = 0;
  if (lead != 0) return DecodeDoubleByte(decoder, lead, trail, code_point) && code_point != 0;
  std::vector<uint32_t> alone;
  DecodeSingleByte(decoder, bytes[1], alone);
  return alone.size() == 1;
}

namespace {

void Remember(std::vector<uint32_t>& list, uint32_t code_point) {
  if (list.size() < kMaxListedCharacters) list.push_back(code_point);
}

// Counts a character the chosen face lacks in stats; first_time when the run
// meets it for the first time.
void CountBorrowed(FontRunStats& stats, const BorrowedCharacter& borrowed, bool first_time) {
  const uint32_t code_point = borrowed.code_point;
  const std::string& family = borrowed.family;
  if (!borrowed.lent) {
    ++stats.missing_characters;
    if (first_time) Remember(stats.first_missing, code_point);
    return;
  }
  ++stats.fallback_characters;
  if (first_time) {
    Remember(stats.first_fallback, code_point);
    auto& families = stats.fallback_families;
    if (std::find(families.begin(), families.end(), family) == families.end())
      families.push_back(family);
  }
}

// A lending face's family, asked of the system once per face.
const std::string& FamilyOfLender(Font& font, FontState& state, FaceSlot slot) {
  auto found = state.lender_family.find(slot);
  if (found == state.lender_family.end())
    found = state.lender_family.emplace(slot, LendingFamily(font, slot)).first;
  return found->second;
}

// The slow path, for a character the chosen face lacks: the face that lends
// it, looked up once per distinct character, or kNoFace; counted in the stats
// and kept among the call's borrowed characters.
FaceSlot LendingFaceFor(Font& font, FontState& state, uint32_t code_point) {
  auto found = state.face_of.find(code_point);
  const bool first_time = found == state.face_of.end();
  const FaceSlot slot = first_time ? FindLendingFace(font, code_point) : found->second;
  if (first_time) state.face_of.emplace(code_point, slot);
  BorrowedCharacter borrowed{code_point, slot != kNoFace, std::string()};
  if (borrowed.lent) {
    borrowed.family = FamilyOfLender(font, state, slot);
    state.last_lender = slot;
  }
  CountBorrowed(state.stats, borrowed, first_time);
  state.last_borrowed.push_back(std::move(borrowed));
  return slot;
}

void ExtendBounds(TextBounds& bounds, int64_t left, int64_t top, const Coverage& coverage) {
  const int64_t right = left + coverage.width;
  const int64_t bottom = top + coverage.height;
  if (bounds.empty) {
    bounds = TextBounds{false, left, top, right, bottom};
    return;
  }
  bounds.left = std::min(bounds.left, left);
  bounds.top = std::min(bounds.top, top);
  bounds.right = std::max(bounds.right, right);
  bounds.bottom = std::max(bounds.bottom, bottom);
}

}  // namespace

void CountBorrowedCharacters(MergedRunStats& merged,
                             const std::vector<BorrowedCharacter>& borrowed) {
  for (const BorrowedCharacter& c : borrowed)
    CountBorrowed(merged.stats, c, merged.seen.insert(c.code_point).second);
}

int64_t DrawText(const PixelView& view, Font& font, Rgb brush, int x, int y,
                 const std::string& bytes) {
  FontState& state = StateOf(font);
  const FontInfo& info = state.info;
  PrepareBlendTable(state.blend, state.color, brush);
  const int64_t baseline = static_cast<int64_t>(y) + info.ascent;
  const int64_t cell_bottom = baseline + info.descent;
  int64_t pen = x;
  TextBounds& bounds = state.last_bounds;
  bounds = TextBounds();
  state.last_borrowed.clear();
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
    if (glyph.coverage.width > 0 && glyph.coverage.height > 0)
      ExtendBounds(bounds, pen + glyph.left, baseline - glyph.top, glyph.coverage);
    pen += glyph.advance;
  }
  return pen - x;
}

}  // namespace talvo
