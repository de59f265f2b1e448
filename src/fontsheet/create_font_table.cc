#include "fontsheet/create_font_table.h"

#include <algorithm>
#include <exception>
#include <new>

#include "base/errors.h"

#include "os/file_io.h"

#include "image/raster_image.h"
#include "image/stretch.h"

#include "text/text_out.h"

#include "fontsheet/code_table.h"
#include "fontsheet/sheet_layout.h"

namespace talvo {

namespace {

constexpr int kFontPoints = 36;

// A canvas of sw x sh; a size of 0 or less gives a canvas without pixels,
// whose every pixel then reads as black.
void PrepareGlyphCanvas(RasterImage& canvas, const CopyRect& rect) {
  canvas.SetWidth(std::max(rect.canvas_width, 0));
  canvas.SetHeight(std::max(rect.canvas_height, 0));
  canvas.SetPixelFormat(PixelFormat::pf24bit);
  canvas.SetBrushColor(Rgb{0, 0, 0});
}

void DrawCode(RasterImage& sheet, RasterImage& canvas, Font& font, const CopyRect& rect,
              const StretchPlan& plan, const std::string& text, CellPoint cell, uint8_t cell_size) {
  canvas.FillRect(0, 0, rect.canvas_width, rect.canvas_height);
  TextOut(canvas, font, rect.text_x, rect.text_y, text);
  StretchResult drawn;
  if (PlanFitsAt(plan, sheet, cell.x, cell.y)) {
    drawn = ApplyStretch(plan, sheet, cell.x, cell.y, canvas);
  } else {  // a cell cut by the sheet's edge
    drawn = HalftoneStretch(sheet, cell.x, cell.y, cell_size, cell_size, canvas, rect.left,
                            rect.top, rect.width, rect.height);
  }
  // A cell left undrawn is no success.
  if (drawn.outcome == StretchOutcome::OutOfMemory) throw ImageTooLarge();
}

void DrawRange(RasterImage& sheet, const WordCodeTable& table, const FontTableRequest& request,
               Font& font, uint32_t start_id, uint32_t last_id, const FontTableStatus& status) {
  RasterImage canvas;
  PrepareGlyphCanvas(canvas, request.copy_rect);
  const uint8_t cell_size = request.cell_size;
  const StretchPlanPtr plan = PlanCellStretch(sheet, canvas, request.copy_rect, cell_size);
  const uint32_t total = last_id - start_id + 1;
  if (status.codes_drawn) status.codes_drawn(0, total);
  for (uint32_t b = start_id; b <= last_id; ++b) {
    const uint16_t code = CodeAt(table, b);
    if (code != request.style.blank_code) {
      const std::string bytes = BytesAt(table, b);
      const CellPoint cell = CellOrigin(static_cast<uint16_t>(b), cell_size);
      DrawCode(sheet, canvas, font, request.copy_rect, *plan, bytes, cell, cell_size);
      // Cells of no pixels get nothing of the canvas.
      if (status.cell_drawn && cell_size > 0) {
        const bool on_sheet = cell.x < sheet.Width() && cell.y < sheet.Height();
        const bool inside =
            cell.x + cell_size <= sheet.Width() && cell.y + cell_size <= sheet.Height();
        status.cell_drawn(FontTableCell{b, code, &bytes, &canvas, &font, on_sheet, inside});
      }
    }
    if (status.codes_drawn) status.codes_drawn(b - start_id + 1, total);
  }
}

FontTableStart DescribeStart(const RasterImage& sheet, const WordCodeTable& table,
                             const FontInfo& font, uint32_t first, uint32_t last,
                             const FontTableRequest& request) {
  const uint8_t cell_size = request.cell_size;
  FontTableStart start;
  start.canvas_oversized = request.copy_rect.canvas_width > kLargestUsefulCanvasSide ||
                           request.copy_rect.canvas_height > kLargestUsefulCanvasSide;
  start.font = &font;
  start.copy_rect = &request.copy_rect;
  start.first = first;
  start.last = last;
  start.sheet_width = sheet.Width();
  start.sheet_height = sheet.Height();
  for (uint32_t b = first; b <= last; ++b) {
    const CellPoint cell = CellOrigin(static_cast<uint16_t>(b), cell_size);
    if (cell.x + cell_size > sheet.Width() || cell.y + cell_size > sheet.Height())
      ++start.cells_outside;
    start.needed_width = std::max(start.needed_width, cell.x + cell_size);
    start.needed_height = std::max(start.needed_height, cell.y + cell_size);
    if (CodeAt(table, b) > 0xFF) start.double_byte_codes = true;
    if (CodeAt(table, b) == request.style.blank_code) ++start.blank_cells;
  }
  start.shipped = RecognizeCodeTable(table);
  return start;
}

// Fit=1: measures the range with a font of its own, so that the run's count of
// borrowed and missing characters stays that of the drawing, and returns the
// rectangle to draw with.
FitResult FitToRange(const FontTableRequest& request, const WordCodeTable& table, uint32_t first,
                     uint32_t last) {
  FontPtr measuring = OpenGlyphFont(request.style);
  return FitRange(MeasureRange(*measuring, table, first, last, request.style.blank_code),
                  request.copy_rect);
}

FontTableResult Failure(FontTableOutcome outcome, const std::string& file,
                        const std::string& reason) {
  FontTableResult result;
  result.outcome = outcome;
  result.file = file;
  result.reason = reason;
  return result;
}

}  // namespace

FontPtr OpenGlyphFont(const FontStyle& style) {
  FontRequest request;
  request.name = style.face_name;
  request.size_points = kFontPoints;
  request.charset = style.charset & 0xFF;
  request.bold = style.bold;
  request.color = Rgb{255, 255, 255};
  request.file = style.font_file;
  request.face_index = style.face_index;
  request.code_pages = style.code_pages;
  return OpenFont(request);
}

StretchPlanPtr PlanCellStretch(const RasterImage& sheet, const RasterImage& canvas,
                               const CopyRect& rect, uint8_t cell_size) {
  StretchRects r;
  r.dst_w = r.dst_h = r.dst_width = r.dst_height = cell_size;
  r.dst_bits = sheet.BitsPerPixel();
  r.src_x = rect.left;
  r.src_y = rect.top;
  r.src_w = rect.width;
  r.src_h = rect.height;
  r.src_width = canvas.Width();
  r.src_height = canvas.Height();
  r.src_bits = canvas.BitsPerPixel();
  r.has_source = canvas.ScanLine(0) != nullptr;
  return PlanStretch(r);
}

// The image, font and code-page services throw; each stage turns what its
// service threw into that stage's outcome.
FontTableResult CreateFontTable(const FontTableRequest& request, const FontTableStatus& status) {
  const std::string& path = request.code_table_file;
  const std::string& sheet_file = request.sheet_file;
  if (!FileExists(path)) return Failure(FontTableOutcome::MissingCodeTable, path, "");
  if (!FileExists(sheet_file)) return Failure(FontTableOutcome::MissingSheet, sheet_file, "");
  RasterImage sheet;
  // Held from the load to the save's rename, so that another run drawing into
  // the same sheet works on this one's result instead of losing it.
  LockedFile held;
  if (request.save_sheet) {
    const FileResult locked = LockForUpdate(sheet_file, kUpdateLockWaitMs, held);
    if (!locked) return Failure(FontTableOutcome::SheetLocked, sheet_file, DescribeFailure(locked));
  }
  try {
    if (request.save_sheet) {
      sheet.LoadFromOpenFile(held, sheet_file);
      EndReading(held);
    } else {
      sheet.LoadFromFile(sheet_file);
    }
    sheet.SetPixelFormat(PixelFormat::pf24bit);
  } catch (const std::exception& e) {
    return Failure(FontTableOutcome::SheetUnreadable, sheet_file, e.what());
  }
  const WordCodeTable table = LoadWordCodeTable(path);
  if (!table.read)
    return Failure(FontTableOutcome::CodeTableUnreadable, path, DescribeFailure(table.read));
  const uint16_t start_id = static_cast<uint16_t>(request.start_id);
  const uint16_t end_id = static_cast<uint16_t>(request.end_id);
  if (start_id >= CodeCount(table)) {
    FontTableResult result = Failure(FontTableOutcome::StartPastTable, path, "");
    result.start_id = start_id;
    return result;
  }
  const uint32_t last_id = std::min<uint32_t>(end_id, CodeCount(table) - 1);
  FontPtr font;
  try {
    font = OpenGlyphFont(request.style);
  } catch (const std::exception& e) {
    return Failure(FontTableOutcome::FontUnavailable, request.style.font_file, e.what());
  }
  FontTableRequest drawn = request;
  FitResult fit;
  if (request.copy_rect.fit) {
    try {
      fit = FitToRange(request, table, start_id, last_id);
    } catch (const std::bad_alloc& e) {
      return Failure(FontTableOutcome::DrawingFailed, sheet_file, e.what());
    } catch (const std::exception& e) {
      return Failure(FontTableOutcome::FontUnavailable, request.style.font_file, e.what());
    }
    drawn.copy_rect = fit.rect;
  }
  if (status.drawing_begins) {
    FontTableStart start =
        DescribeStart(sheet, table, GetFontInfo(*font), start_id, last_id, drawn);
    if (request.copy_rect.fit) start.fit = &fit;
    status.drawing_begins(start);
  }
  try {
    DrawRange(sheet, table, drawn, *font, start_id, last_id, status);
  } catch (const std::exception& e) {
    return Failure(FontTableOutcome::DrawingFailed, sheet_file, e.what());
  }
  if (status.drawing_ends) status.drawing_ends(GetFontRunStats(*font));
  if (!request.save_sheet) {
    FontTableResult drawn;
    drawn.outcome = FontTableOutcome::Drawn;
    drawn.file = sheet_file;
    return drawn;
  }
  bool saved_in_place = false;
  try {
    sheet.SetPixelFormat(PixelFormat::pf8bit);
    sheet.SetPalette(&GrayRamp());
    const FileResult written = sheet.WriteToFile(sheet_file, request.keep_folder);
    if (!written) {
      FontTableResult failed =
          Failure(FontTableOutcome::SaveFailed, sheet_file, SaveError(sheet_file, written).what());
      failed.sheet_changed = written.target_changed;
      failed.kept_copy = written.kept_copy;
      return failed;
    }
    saved_in_place = written.in_place;
  } catch (const std::exception& e) {
    return Failure(FontTableOutcome::SaveFailed, sheet_file, e.what());
  }
  FontTableResult saved;
  saved.file = sheet_file;
  if (saved_in_place) saved.outcome = FontTableOutcome::SavedInPlace;
  return saved;
}

}  // namespace talvo
