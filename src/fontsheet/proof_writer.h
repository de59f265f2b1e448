// The check's proof pages as a run fills them, from the top down: each cell
// put on the band of its sheet row as it comes, in the order of the codes,
// each band deflated into its page's file once its row is full, and each
// page's head (its title, which names the faces of its cells) drawn and put
// before its bands when the page is full. A page is never held whole: a
// run's memory does not grow with the pages' tens of megabytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/png_codec.h"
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
  ProofFacts facts;        // the title's facts; faces are those of the page being made
  uint32_t next_row = 0;   // the sheet row of the band being filled, or to be filled next
  bool row_open = false;   // that band is drawn and takes cells
  RasterImage band;        // its pixels; once written, the memory of the next band
  uint32_t next_page = 0;  // the page being made
  PngRowsPtr page;         // its file, from its first band on
  std::vector<std::string> page_faces;   // the faces that drew the cells of that page
  std::vector<std::string> range_faces;  // those of every page
  std::vector<SummaryCell> summary;      // the doubtful cells the summary shows
  std::vector<std::string> files;        // the pages written, in order
  // The page that could not be made or written, and why.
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
// reason in the writer. Throws std::bad_alloc when memory for the summary's
// copy of the cell runs out.
void PutCell(ProofWriter& proof, const CellFacts& cell, uint8_t doubts,
             const std::string& page_name, const std::string& face);

// Writes every page not yet written; a failure ends the proof as PutCell
// says. Never throws.
void FinishPages(ProofWriter& proof);

// Writes the summary page (the doubtful cells' count, the report's file
// name on it) as a new file name; false with the failure in proof.
bool WriteSummary(ProofWriter& proof, const std::string& name, uint32_t doubtful,
                  const std::string& report_file);

}  // namespace talvo
