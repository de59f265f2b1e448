// The check's proof pages as a run fills them: each cell put on its page as
// it comes, in the order of the codes, and each page handed to a thread of its
// own to be encoded once its last row is filled, while the next page fills.
// Pages are written in order, so that the files are those one thread writes.
#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "image/raster_image.h"

#include "fontsheet/cell_measure.h"
#include "fontsheet/proof_sheet.h"

namespace talvo {

// Writes a file of the check as a new regular file. Whatever has its name goes
// first (an earlier report or page, or a link, which is removed itself and
// never followed), so that nothing is written through a link or over a file
// the name led to. False with the reason.
bool WriteNewFile(const std::string& path, const uint8_t* data, size_t size, std::string& reason);

// The file name of proof page number page (counted from 0) under prefix;
// never fails.
std::string PageName(const std::string& prefix, uint32_t page);

// A file of the check by its name alone, as the report and the summary, which
// lie beside it, name it. Never fails.
std::string NameInFolder(const std::string& path);

struct ProofWriter {
  bool active = false;  // false for an empty range or cells of no pixels
  ProofLayout layout;
  std::string prefix;
  ProofFacts facts;        // the title's facts; faces are those of the page being filled
  uint32_t next_page = 0;  // the page being filled
  bool page_open = false;
  RasterImage page;                     // when not open, the memory of a page written, for the next
  RasterImage cell;                     // one cell's pixels, for the page
  std::vector<std::string> page_faces;  // the faces that drew the cells of that page
  std::vector<std::string> range_faces;  // those of every page
  std::vector<SummaryCell> summary;      // the doubtful cells the summary shows
  // The page being encoded, its number and its file's name; the encoding
  // reads encoded_page, and is declared after it so that it ends first.
  RasterImage encoded_page;
  std::future<std::vector<uint8_t>> encoding;
  uint32_t encoding_page = 0;
  std::string encoding_file;
  std::vector<std::string> files;  // the pages written, in order
  // The first page (in page order) that could not be made or written, and why.
  uint32_t failed_page = 0;
  std::string failed_file;
  std::string reason;
};

// Readies the writer for the range's pages: cells of cell_size, the first
// page to be filled next. Never fails.
void StartProof(ProofWriter& proof, const ProofLayout& layout, const std::string& prefix,
                const ProofFacts& facts);

// Puts the cell (whose pixels it carries) on its page with its doubts (and,
// for a doubtful cell, in the summary, with page_name), counting face among
// the page's faces; writes the pages before it first. A page that cannot be
// made or written, or a cell whose pixels are lost, ends the proof with the
// reason in the writer. Throws std::bad_alloc when memory for the cell runs
// out.
void PutCell(ProofWriter& proof, const CellFacts& cell, uint8_t doubts,
             const std::string& page_name, const std::string& face);

// Writes every page not yet written, waiting for those being encoded; a
// failure ends the proof as PutCell says. Never throws.
void FinishPages(ProofWriter& proof);

// Writes the summary page (the doubtful cells' count, the report's file
// name on it) as a new file name; false with the failure in proof.
bool WriteSummary(ProofWriter& proof, const std::string& name, uint32_t doubtful,
                  const std::string& report_file);

}  // namespace talvo
