#include "fontsheet/create_font_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/errors.h"
#include "fontsheet/code_table.h"
#include "fontsheet/progress.h"
#include "fontsheet/sheet_layout.h"
#include "os/console.h"
#include "os/file_io.h"
#include "image/raster_image.h"
#include "image/stretch.h"
#include "text/text_out.h"
#include "settings/settings_file.h"

namespace talvo {

namespace {

constexpr int kFontPoints = 36;

struct FontStyleSettings {
  std::string name;
  int32_t charset = 1;
  int32_t is_bold = 0;
  int32_t blank_word = 41377;
};

FontStyleSettings ReadFontStyle(const std::string& section) {
  FontStyleSettings s;
  s.name = ReadText(section, "name", "Tahoma");
  s.charset = ReadInt(section, "Charset", 1);
  s.is_bold = ReadInt(section, "isBold", 0);
  s.blank_word = ReadInt(section, "BlankWord", 41377);
  return s;
}

bool IsBold(const FontStyleSettings& style) { return (style.is_bold & 0xFFFF) == 1; }

FontPtr OpenGlyphFont(const FontStyleSettings& style) {
  FontRequest request;
  request.name = style.name;
  request.size_points = kFontPoints;
  request.charset = style.charset & 0xFF;
  request.bold = IsBold(style);
  request.color = Rgb{255, 255, 255};
  try {
    return OpenFont(request);
  } catch (const std::exception& e) {
    // The console line only says "Parameter error."; say why on the error stream.
    ErrorWrite(std::string(e.what()) + "\r\n");
    throw;
  }
}

std::string FiveDigits(uint16_t value) {
  char text[8];
  snprintf(text, sizeof text, "%05u", static_cast<unsigned>(value));
  return text;
}

void WriteHeaderLines(const FontStyleSettings& style, uint16_t start_id, uint16_t end_id) {
  ConsoleLine("Creating Font: [" + style.name + "] [" + StyleNames[IsBold(style) ? 1 : 0] + "] [" +
              CharsetName(style.charset) + "]");
  ConsoleWrite("         From " + FiveDigits(start_id) + " To " + FiveDigits(end_id) + " :  ");
  ConsoleFlush();
}

// A canvas of sw x sh; a size of 0 or less gives a canvas without pixels,
// whose every pixel then reads as black.
void PrepareGlyphCanvas(RasterImage& canvas, const CopyRectSettings& rect) {
  canvas.SetWidth(std::max(rect.sw, 0));
  canvas.SetHeight(std::max(rect.sh, 0));
  canvas.SetPixelFormat(PixelFormat::pf24bit);
  canvas.SetBrushColor(Rgb{0, 0, 0});
}

void DrawCode(RasterImage& sheet, RasterImage& canvas, Font& font, const CopyRectSettings& rect,
              const std::string& text, CellPoint cell, uint8_t cell_size) {
  canvas.FillRect(0, 0, rect.sw, rect.sh);
  TextOut(canvas, font, rect.sx, rect.sy, text);
  HalftoneStretch(sheet, cell.x, cell.y, cell_size, cell_size, canvas, rect.SL, rect.ST, rect.SR,
                  rect.SB);
}

// The backspaces and the new text go out in one flushed write: the same bytes
// as two, at half the system calls over a table of tens of thousands of codes.
void UpdateProgress(std::string& progress, uint32_t done, uint32_t total) {
  std::string update(progress.size(), '\b');
  progress = ProgressText(done, total);
  update += progress;
  ConsoleWrite(update);
  ConsoleFlush();
}

void DrawRange(RasterImage& sheet, const WordCodeTable& table, const FontStyleSettings& style,
               const CopyRectSettings& rect, Font& font, uint32_t start_id, uint32_t last_id,
               uint8_t cell_size) {
  RasterImage canvas;
  PrepareGlyphCanvas(canvas, rect);
  const uint16_t blank = static_cast<uint16_t>(style.blank_word);
  std::string progress = "0 %";
  ConsoleWrite(progress);
  ConsoleFlush();
  for (uint32_t b = start_id; b <= last_id; ++b) {
    if (CodeAt(table, b) != blank) {
      DrawCode(sheet, canvas, font, rect, BytesAt(table, b),
               CellOrigin(static_cast<uint16_t>(b), cell_size), cell_size);
    }
    UpdateProgress(progress, b - start_id + 1, last_id - start_id + 1);
  }
  ConsoleLine("");
}

}  // namespace

bool CreateFontTable(const FontTableRequest& request) {
  const std::string path = CodeTablePath(request.word_code_file);
  if (!FileExists(path) || !FileExists(request.font_file)) {
    ConsoleLine("Cannot Find File.");
    return false;
  }
  RasterImage sheet;
  // Held from the load to the save's rename, so that another run drawing into
  // the same sheet works on this one's result instead of losing it.
  LockedFile held;
  if (!LockForUpdate(request.font_file, kUpdateLockWaitMs, held))
    throw FileOpenError(request.font_file, std::strerror(errno));
  sheet.LoadFromOpenFile(held);
  sheet.SetPixelFormat(PixelFormat::pf24bit);
  const WordCodeTable table = LoadWordCodeTable(path);
  const uint16_t start_id = static_cast<uint16_t>(request.start_id);
  const uint16_t end_id = static_cast<uint16_t>(request.end_id);
  if (start_id >= Count(table)) {
    ConsoleLine("Invalid Parameter.");
    return false;
  }
  const uint32_t last_id = std::min<uint32_t>(end_id, Count(table) - 1);
  const FontStyleSettings style = ReadFontStyle(request.font_style);
  FontPtr font = OpenGlyphFont(style);
  WriteHeaderLines(style, start_id, end_id);
  const CopyRectSettings rect = ReadCopyRect(request.copy_rect);
  DrawRange(sheet, table, style, rect, *font, start_id, last_id,
            static_cast<uint8_t>(request.font_height));
  sheet.SetPixelFormat(PixelFormat::pf8bit);
  sheet.SetPalette(&GrayRamp());
  sheet.SaveToFile(request.font_file);
  return true;
}

}  // namespace talvo
