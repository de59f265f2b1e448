#include "fontsheet/proof_writer.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

#include "os/file_io.h"
#include "os/path_rules.h"

#include "image/png_codec.h"

namespace talvo {

namespace {

void AddFace(std::vector<std::string>& faces, const std::string& face) {
  if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
}

std::string FaceList(const std::vector<std::string>& faces) {
  std::string text;
  for (const std::string& face : faces) text += (text.empty() ? "" : ", ") + face;
  return text.empty() ? "none" : text;
}

// Records the failure of page unless an earlier page failed already.
void Fail(ProofWriter& proof, uint32_t page, const std::string& file, const std::string& reason) {
  if (!proof.failed_file.empty() && proof.failed_page <= page) return;
  proof.failed_page = page;
  proof.failed_file = file;
  proof.reason = reason;
}

// The last sheet row of the range.
uint32_t LastRow(const ProofLayout& layout) { return layout.last / 16; }

// Draws the band of the row to fill when it is not drawn yet, starting its
// page's file at the page's first band; false after a failure, or when
// memory runs out (which ends the proof).
bool OpenRow(ProofWriter& proof) {
  if (!proof.failed_file.empty()) return false;
  if (proof.row_open) return true;
  try {
    if (!proof.page)
      proof.page =
          StartPngRows(proof.layout.page_width, ProofPageHeight(proof.layout, proof.next_page),
                       ProofHeadHeight(proof.layout));
    RedrawProofRow(proof.band, proof.layout, proof.next_row);
  } catch (const std::exception& e) {
    Fail(proof, proof.next_page, PageName(proof.prefix, proof.next_page), e.what());
    return false;
  }
  proof.row_open = true;
  return true;
}

// Deflates the band of the row being filled into its page's file; after the
// page's last row, puts the page's head before its bands and writes the file.
void CloseRow(ProofWriter& proof) {
  const uint32_t number = proof.next_page;
  const std::string name = PageName(proof.prefix, number);
  try {
    AddPngRows(*proof.page, proof.band, proof.layout.tile_height);
    proof.row_open = false;
    ++proof.next_row;
    const uint32_t row_on_page = proof.next_row - proof.layout.first_row;
    if (row_on_page % proof.layout.rows_per_page != 0 && proof.next_row <= LastRow(proof.layout))
      return;
    proof.facts.faces = FaceList(proof.page_faces);
    const std::vector<uint8_t> bytes =
        FinishPngRows(*proof.page, NewProofHead(proof.layout, number, proof.facts));
    proof.page.reset();
    proof.page_faces.clear();
    ++proof.next_page;
    std::string reason;
    if (WriteNewFile(name, bytes.data(), bytes.size(), reason)) {
      proof.files.push_back(name);
    } else {
      Fail(proof, number, name, reason);
    }
  } catch (const std::exception& e) {
    Fail(proof, number, name, e.what());
  }
}

// Fills and writes every band of the rows before row, and the pages they end.
void FinishRowsBefore(ProofWriter& proof, uint32_t row) {
  while (proof.next_row < row && OpenRow(proof)) CloseRow(proof);
}

}  // namespace

bool WriteNewFile(const std::string& path, const uint8_t* data, size_t size, std::string& reason) {
  if (!RemoveEntryDurably(path, reason)) return false;
  const NewFileResult created = CreateFileDurably(path, data, size, NewFileAccess::AsMaskAllows);
  if (created.outcome == NewFileOutcome::Created) return true;
  reason = created.reason;
  return false;
}

std::string PageName(const std::string& prefix, uint32_t page) {
  char number[16];
  snprintf(number, sizeof number, "%03u", static_cast<unsigned>(page + 1));
  return prefix + "-proof-" + number + ".png";
}

std::string NameInFolder(const std::string& path) { return path.substr(FolderPartLength(path)); }

void StartProof(ProofWriter& proof, const ProofLayout& layout, const std::string& prefix,
                const ProofFacts& facts) {
  proof.active = true;
  proof.layout = layout;
  proof.prefix = prefix;
  proof.facts = facts;
  proof.next_row = layout.first_row;
}

void PutCell(ProofWriter& proof, const CellFacts& cell, uint8_t doubts,
             const std::string& page_name, const std::string& face) {
  if (!proof.active) return;
  FinishRowsBefore(proof, cell.index / 16);
  if (!OpenRow(proof)) return;
  const int side = proof.layout.cell_size;
  const size_t row_bytes = static_cast<size_t>(3) * side;
  // A blank cell would pass for a code without a glyph: the proof ends here,
  // as it does when memory for a page runs out.
  if (cell.pixels_lost || cell.pixels.size() != row_bytes * side) {
    Fail(proof, proof.next_page, PageName(proof.prefix, proof.next_page),
         "out of memory while scaling cell " + std::to_string(cell.index));
    return;
  }
  PutProofCell(proof.band, ProofRowTop(proof.layout, proof.next_row), proof.layout, cell.index,
               cell.code, cell.pixels.data(), doubts);
  AddFace(proof.page_faces, face);
  AddFace(proof.range_faces, face);
  if (doubts == 0 || proof.summary.size() >= SummaryCapacity(proof.layout)) return;
  SummaryCell shown;
  shown.index = cell.index;
  shown.code = cell.code;
  shown.doubts = doubts;
  shown.page = page_name;
  shown.characters = cell.characters;
  shown.pixels = cell.pixels;
  proof.summary.push_back(std::move(shown));
}

void FinishPages(ProofWriter& proof) {
  if (!proof.active) return;
  FinishRowsBefore(proof, LastRow(proof.layout) + 1);
}

bool WriteSummary(ProofWriter& proof, const std::string& name, uint32_t doubtful,
                  const std::string& report_file) {
  try {
    proof.facts.faces = FaceList(proof.range_faces);
    const std::vector<uint8_t> bytes = EncodePng(NewSummaryPage(
        proof.layout, proof.facts, proof.summary, doubtful, NameInFolder(report_file)));
    std::string reason;
    if (WriteNewFile(name, bytes.data(), bytes.size(), reason)) return true;
    Fail(proof, proof.layout.pages, name, reason);
  } catch (const std::exception& e) {
    Fail(proof, proof.layout.pages, name, e.what());
  }
  return false;
}

}  // namespace talvo
