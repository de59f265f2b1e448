#include "fontsheet/create_font_table.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/errors.h"

#include "os/file_io.h"

#include "image/gray_ramp.h"
#include "image/raster_image.h"
#include "image/stretch.h"

#include "text/text_out.h"

#include "fontsheet/code_table.h"
#include "fontsheet/sheet_layout.h"

namespace talvo {

namespace {

constexpr int kFontPoints = 36;

// What one drawing thread owns: a font, a glyph canvas and the stretch from
// it into a cell of its own, which then goes onto the sheet or into the
// cell's facts.
struct Drawer {
  Font* font = nullptr;  // the run's font for the calling thread, own_font for the others
  FontPtr own_font;
  RasterImage canvas;
  RasterImage cell;  // the copy rectangle as one cell gets it, in 24 bits
  StretchPlanPtr cell_plan;
  bool cell_plan_tried = false;
};

// What every drawer reads, and the sheet, into whose cells each draws its own
// codes.
struct DrawJob {
  RasterImage& sheet;
  const WordCodeTable& table;
  const FontTableRequest& request;  // with the copy rectangle the cells are drawn with
  bool measure = false;             // the status wants each cell's facts
};

// One code of the range as a drawer left it.
struct CodeDrawn {
  bool reported = false;  // a cell the status is told of
  CellFacts facts;        // its facts (the borrowed characters always)
  bool failed = false;    // the code could not be drawn
  std::string failure;    // why
};

void PrepareDrawer(Drawer& d, const DrawJob& job) {
  PrepareGlyphCanvas(d.canvas, job.request.copy_rect);
  if (job.request.save_sheet || job.request.keep_cell_pixels) {
    d.cell.SetPixelFormat(PixelFormat::pf24bit);
    d.cell.SetWidth(job.request.cell_size);
    d.cell.SetHeight(job.request.cell_size);
  }
}

// The copy rectangle of the canvas scaled into the drawer's cell, as the
// sheet gets it whether or not that cell lies inside the sheet: every pixel
// of a stretch is the mean of its own part of the rectangle, so a cell cut
// by the sheet's edge keeps the pixels it would have whole.
StretchResult StretchCell(Drawer& d, const CopyRect& rect, int side) {
  if (!d.cell_plan_tried) {
    d.cell_plan_tried = true;
    try {
      d.cell_plan = PlanCellStretch(d.cell, d.canvas, rect, static_cast<uint8_t>(side));
    } catch (const std::bad_alloc&) {
      // The stretch made anew for each cell below.
    }
  }
  return d.cell_plan && PlanFitsAt(*d.cell_plan, d.cell, 0, 0)
             ? ApplyStretch(*d.cell_plan, d.cell, 0, 0, d.canvas)
             : HalftoneStretch(d.cell, 0, 0, side, side, d.canvas, rect.left, rect.top, rect.width,
                               rect.height);
}

// The drawer's cell, as stretched for this code (stretched here when the
// sheet did not take it), into the cell's facts.
void KeepCellPixels(Drawer& d, const CopyRect& rect, int side, bool stretched, CellFacts& facts) {
  if (!stretched && StretchCell(d, rect, side).outcome != StretchOutcome::Done) {
    facts.pixels_lost = true;
    return;
  }
  facts.pixels.reserve(static_cast<size_t>(3) * side * side);
  for (int y = 0; y < side; ++y) {
    const uint8_t* row = d.cell.ScanLine(y);
    facts.pixels.insert(facts.pixels.end(), row, row + 3 * side);
  }
}

// Draws code index b into its cell and measures it; what fails is kept in the
// result (its reason as the failing service or the memory check says it),
// never thrown.
CodeDrawn DrawCode(const DrawJob& job, Drawer& d, uint32_t b) {
  CodeDrawn done;
  const FontTableRequest& request = job.request;
  const uint16_t code = CodeAt(job.table, b);
  if (code == request.style.blank_code) return done;
  try {
    RasterImage& sheet = job.sheet;
    const CopyRect& rect = request.copy_rect;
    const uint8_t cell_size = request.cell_size;
    const std::string bytes = BytesAt(job.table, b);
    const CellPoint cell = CellOrigin(static_cast<uint16_t>(b), cell_size);
    d.canvas.FillRect(0, 0, rect.canvas_width, rect.canvas_height);
    TextOut(d.canvas, *d.font, rect.text_x, rect.text_y, bytes);
    // A sheet that is not saved is not drawn into: only the cell's facts
    // (and pixels of a cell of its own) come of the drawing. The sheet is
    // already at its saved form, so the cell goes on as the save maps it.
    const bool stretched = request.save_sheet;
    if (request.save_sheet) {
      const StretchResult drawn = StretchCell(d, rect, cell_size);
      // A cell left undrawn is no success.
      if (drawn.outcome == StretchOutcome::OutOfMemory) {
        done.failed = true;
        done.failure = ImageTooLarge().what();
        return done;
      }
      PutGrayRampCell(GetGrayRampCoder(), d.cell, sheet, cell.x, cell.y);
    }
    // Cells of no pixels get nothing of the canvas.
    done.reported = job.measure && cell_size > 0;
    if (done.reported) {
      done.facts = MeasureCell(d.canvas, rect, *d.font, bytes);
      done.facts.index = b;
      done.facts.code = code;
      done.facts.on_sheet = cell.x < sheet.Width() && cell.y < sheet.Height();
      done.facts.inside =
          cell.x + cell_size <= sheet.Width() && cell.y + cell_size <= sheet.Height();
      if (request.keep_cell_pixels) KeepCellPixels(d, rect, cell_size, stretched, done.facts);
    } else {
      done.facts.borrowed = LastBorrowedCharacters(*d.font);
    }
  } catch (const std::exception& e) {
    done.failed = true;
    done.failure = e.what();
  }
  return done;
}

// What drawing a range came to: the counts of what the font met, or the
// first code that could not be drawn.
struct RangeDrawn {
  MergedRunStats stats;
  bool failed = false;
  std::string failure;  // why that code could not be drawn
};

// Takes one code's result in the order of the codes: counts what its font
// borrowed and tells the status. False, with the reason kept in range, for a
// code that could not be drawn.
bool TakeCode(const CodeDrawn& done, uint32_t done_count, uint32_t total, RangeDrawn& range,
              const FontTableStatus& status) {
  if (done.failed) {
    range.failed = true;
    range.failure = done.failure;
    return false;
  }
  CountBorrowedCharacters(range.stats, done.facts.borrowed);
  if (done.reported) status.cell_drawn(done.facts);
  if (status.codes_drawn) status.codes_drawn(done_count, total);
  return true;
}

// The codes a thread draws at a time: few enough that the threads share the
// range's end evenly, many enough that they seldom wait on one another.
constexpr uint32_t kCodesPerBatch = 64;

// Batches drawn ahead of the first one not yet taken, a thread: the facts
// waiting to be taken stay a small part of memory.
constexpr uint32_t kBatchesAheadPerThread = 4;

// The codes between the drawing threads and the calling thread, which takes
// them in order, a batch of consecutive codes at a time.
struct Handoff {
  std::mutex lock;
  std::condition_variable batch_ready;  // a batch was drawn
  std::condition_variable room;         // a batch was taken, or the run stops
  uint32_t first = 0;                   // the range's first code index
  uint32_t last = 0;                    // and its last
  uint32_t batches = 0;                 // of the range
  uint32_t next = 0;                    // the next batch to draw
  uint32_t taken = 0;                   // the batches taken so far
  uint32_t window = 0;                  // batches drawn ahead at most
  bool stop = false;
  std::vector<std::vector<CodeDrawn>> slots;  // batch n at n % window
  std::vector<char> filled;
};

// The next batch to draw when one may be drawn now; false otherwise.
bool ClaimBatch(Handoff& h, uint32_t& batch) {
  if (h.stop || h.next >= h.batches || h.next >= h.taken + h.window) return false;
  batch = h.next++;
  return true;
}

std::vector<CodeDrawn> DrawBatch(const DrawJob& job, Drawer& d, const Handoff& h, uint32_t batch) {
  const uint32_t from = h.first + batch * kCodesPerBatch;
  const uint32_t to = std::min<uint64_t>(uint64_t{from} + kCodesPerBatch - 1, h.last);
  std::vector<CodeDrawn> drawn;
  drawn.reserve(to - from + 1);
  for (uint32_t b = from; b <= to; ++b) drawn.push_back(DrawCode(job, d, b));
  return drawn;
}

void Publish(Handoff& h, uint32_t batch, std::vector<CodeDrawn> drawn) {
  const size_t slot = batch % h.window;
  h.slots[slot] = std::move(drawn);
  h.filled[slot] = 1;
}

void DrawInTurn(const DrawJob& job, Drawer& d, Handoff& h) {
  for (;;) {
    uint32_t batch = 0;
    {
      std::unique_lock<std::mutex> held(h.lock);
      bool claimed = false;
      h.room.wait(held, [&] {
        claimed = ClaimBatch(h, batch);
        return claimed || h.stop || h.next >= h.batches;
      });
      if (!claimed) return;
    }
    std::vector<CodeDrawn> drawn = DrawBatch(job, d, h, batch);
    {
      std::lock_guard<std::mutex> held(h.lock);
      Publish(h, batch, std::move(drawn));
    }
    h.batch_ready.notify_one();
  }
}

// A drawing thread other than the calling one: a font of its own, opened as
// the run's was; a font that cannot be opened, or that found another face
// than the run's, draws nothing (the other threads draw its codes).
void RunDrawer(const DrawJob& job, const FontInfo& run_font, Drawer& d, Handoff& h) {
  try {
    d.own_font = OpenGlyphFont(job.request.style);
    const FontInfo& own = GetFontInfo(*d.own_font);
    if (own.family != run_font.family || own.file != run_font.file ||
        own.face_index != run_font.face_index)
      return;
    d.font = d.own_font.get();
    PrepareDrawer(d, job);
  } catch (const std::exception&) {
    return;
  }
  DrawInTurn(job, d, h);
}

// Stops the drawing threads and waits for them, however the run ends.
struct DrawerThreads {
  Handoff& handoff;
  std::vector<std::thread> threads;
  ~DrawerThreads() {
    {
      std::lock_guard<std::mutex> held(handoff.lock);
      handoff.stop = true;
    }
    handoff.room.notify_all();
    for (std::thread& t : threads) t.join();
  }
};

// Draws every code of the range, the calling thread and threads - 1 others
// together; the status hears of the codes in order, up to the first code that
// could not be drawn, whose reason the result keeps. Throws what the status
// throws, and std::bad_alloc.
RangeDrawn DrawRange(RasterImage& sheet, const WordCodeTable& table,
                     const FontTableRequest& request, Font& font, uint32_t start_id,
                     uint32_t last_id, const FontTableStatus& status) {
  const DrawJob job{sheet, table, request, static_cast<bool>(status.cell_drawn)};
  // Every cell is drawn by one thread alone, which writes only that cell's
  // pixels of the sheet.
  Drawer own;
  own.font = &font;
  PrepareDrawer(own, job);
  const uint32_t total = last_id - start_id + 1;
  RangeDrawn range;
  if (status.codes_drawn) status.codes_drawn(0, total);
  // No more threads than batches: a thread that opens its font only to find
  // nothing left to draw would keep the run waiting. An empty range (start
  // after end) draws nothing, on this thread.
  const uint64_t batches =
      last_id >= start_id ? (uint64_t{total} + kCodesPerBatch - 1) / kCodesPerBatch : 1;
  const unsigned threads =
      static_cast<unsigned>(std::min<uint64_t>(std::max(request.threads, 1u), batches));
  if (threads <= 1) {
    for (uint32_t b = start_id; b <= last_id; ++b)
      if (!TakeCode(DrawCode(job, own, b), b - start_id + 1, total, range, status)) break;
    return range;
  }
  Handoff h;
  h.first = start_id;
  h.last = last_id;
  h.batches = static_cast<uint32_t>(batches);
  h.window = kBatchesAheadPerThread * threads;
  h.slots.resize(h.window);
  h.filled.assign(h.window, 0);
  std::vector<Drawer> drawers(threads - 1);
  DrawerThreads running{h, {}};
  for (Drawer& d : drawers) {
    try {
      running.threads.emplace_back(RunDrawer, std::cref(job), std::cref(GetFontInfo(font)),
                                   std::ref(d), std::ref(h));
    } catch (const std::system_error&) {
      break;  // the threads started draw the range
    }
  }
  // The calling thread takes the batches in order, and draws the next batch
  // not yet drawn while the one to take is still being drawn.
  for (uint32_t n = 0; n < h.batches; ++n) {
    const size_t slot = n % h.window;
    std::vector<CodeDrawn> batch;
    for (;;) {
      uint32_t mine = 0;
      {
        std::unique_lock<std::mutex> held(h.lock);
        if (h.filled[slot] != 0) {
          batch = std::move(h.slots[slot]);
          h.filled[slot] = 0;
          ++h.taken;
          break;
        }
        if (!ClaimBatch(h, mine)) {
          h.batch_ready.wait(held, [&] { return h.filled[slot] != 0; });
          continue;
        }
      }
      std::vector<CodeDrawn> drawn = DrawBatch(job, own, h, mine);
      std::lock_guard<std::mutex> held(h.lock);
      Publish(h, mine, std::move(drawn));
    }
    h.room.notify_all();
    const uint32_t done = n * kCodesPerBatch;
    for (uint32_t i = 0; i < batch.size(); ++i)
      if (!TakeCode(batch[i], done + i + 1, total, range, status)) return range;
  }
  return range;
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

// Measures the codes first to last (none when last < first) with a font of
// its own; throws what opening the font or measuring threw.
RangeInk MeasurePart(const FontTableRequest& request, const WordCodeTable& table, uint32_t first,
                     uint32_t last) {
  FontPtr measuring = OpenGlyphFont(request.style);
  return MeasureRange(*measuring, table, first, last, request.style.blank_code);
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

void PrepareGlyphCanvas(RasterImage& canvas, const CopyRect& rect) {
  canvas.SetWidth(std::max(rect.canvas_width, 0));
  canvas.SetHeight(std::max(rect.canvas_height, 0));
  canvas.SetPixelFormat(PixelFormat::pf24bit);
  canvas.SetBrushColor(Rgb{0, 0, 0});
}

FitResult FitToRange(const FontTableRequest& request, const WordCodeTable& table, uint32_t first,
                     uint32_t last) {
  if (last < first) return FitRange(MeasurePart(request, table, first, last), request.copy_rect);
  const uint64_t codes = uint64_t{last} - first + 1;
  const unsigned parts = static_cast<unsigned>(std::min<uint64_t>(
      std::max(request.threads, 1u), std::max<uint64_t>(codes / kCodesPerBatch, 1)));
  auto part_first = [&](unsigned part) {
    return static_cast<uint32_t>(first + codes * part / parts);
  };
  std::vector<RangeInk> measured(parts);
  std::vector<char> done(parts, 0);
  auto measure = [&](unsigned part) {
    try {
      measured[part] = MeasurePart(request, table, part_first(part), part_first(part + 1) - 1);
      done[part] = 1;
    } catch (const std::exception&) {
      // Measured again below.
    }
  };
  {
    std::vector<std::thread> threads;
    struct Joiner {
      std::vector<std::thread>& threads;
      ~Joiner() {
        for (std::thread& t : threads) t.join();
      }
    } joiner{threads};
    for (unsigned part = 1; part < parts; ++part) {
      try {
        threads.emplace_back(measure, part);
      } catch (const std::system_error&) {
        break;  // measured below
      }
    }
    measure(0);
  }
  RangeInk range;
  for (unsigned part = 0; part < parts; ++part) {
    if (!done[part])
      measured[part] = MeasurePart(request, table, part_first(part), part_first(part + 1) - 1);
    range.glyphs.insert(range.glyphs.end(), measured[part].glyphs.begin(),
                        measured[part].glyphs.end());
  }
  return FitRange(range, request.copy_rect);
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
    // The sheet takes its saved form now, as 8 bits over the gray ramp, and
    // each cell takes it as it is put on; a sheet only read gives its size
    // alone.
    if (request.save_sheet) sheet.ConvertToGrayRamp();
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
  RangeDrawn range;
  try {
    range = DrawRange(sheet, table, drawn, *font, start_id, last_id, status);
  } catch (const std::exception& e) {
    return Failure(FontTableOutcome::DrawingFailed, sheet_file, e.what());
  }
  if (range.failed) return Failure(FontTableOutcome::DrawingFailed, sheet_file, range.failure);
  if (status.drawing_ends) status.drawing_ends(range.stats.stats);
  if (!request.save_sheet) {
    FontTableResult drawn;
    drawn.outcome = FontTableOutcome::Drawn;
    drawn.file = sheet_file;
    return drawn;
  }
  bool saved_in_place = false;
  try {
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
