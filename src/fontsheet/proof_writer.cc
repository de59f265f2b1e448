#include "fontsheet/proof_writer.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <system_error>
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

// Opens the page being filled when it is not open yet; false after a failure,
// or when memory for the page runs out (which ends the proof).
bool OpenPage(ProofWriter& proof) {
  if (!proof.failed_file.empty()) return false;
  if (!proof.page_open) {
    try {
      RedrawProofPage(proof.page, proof.layout, proof.next_page);
    } catch (const std::exception& e) {
      Fail(proof, proof.next_page, PageName(proof.prefix, proof.next_page), e.what());
      return false;
    }
    proof.page_open = true;
  }
  return true;
}

// Writes the page being encoded, once it is; the page before the one being
// filled, it goes whatever later page failed.
void WriteEncodedPage(ProofWriter& proof) {
  if (!proof.encoding.valid()) return;
  const uint32_t page = proof.encoding_page;
  const std::string name = std::move(proof.encoding_file);
  try {
    const std::vector<uint8_t> bytes = proof.encoding.get();
    std::string reason;
    if (!proof.failed_file.empty() && proof.failed_page < page) return;
    if (WriteNewFile(name, bytes.data(), bytes.size(), reason)) {
      proof.files.push_back(name);
    } else {
      Fail(proof, page, name, reason);
    }
  } catch (const std::exception& e) {
    Fail(proof, page, name, e.what());
  }
}

std::vector<uint8_t> EncodePage(const RasterImage* page) { return EncodePng(*page); }

// Hands the filled page to a thread of its own to encode, after writing the
// one before it; encodes it here when no thread can be started. The page
// then holds the memory of the one before it.
void EncodePageAside(ProofWriter& proof, RasterImage& page, uint32_t number,
                     const std::string& name) {
  WriteEncodedPage(proof);
  if (!proof.failed_file.empty()) return;
  std::swap(proof.encoded_page, page);
  proof.encoding_page = number;
  proof.encoding_file = name;
  try {
    proof.encoding = std::async(std::launch::async, EncodePage, &proof.encoded_page);
  } catch (const std::system_error&) {
    std::promise<std::vector<uint8_t>> here;
    proof.encoding = here.get_future();
    try {
      here.set_value(EncodePng(proof.encoded_page));
    } catch (...) {
      here.set_exception(std::current_exception());
    }
  }
}

// Finishes every page before `page` and hands it on to be encoded and
// written; a page that cannot be finished ends the proof with its reason.
void FinishPagesBefore(ProofWriter& proof, uint32_t page) {
  while (proof.next_page < page && proof.failed_file.empty()) {
    const std::string name = PageName(proof.prefix, proof.next_page);
    if (!OpenPage(proof)) break;
    const uint32_t number = proof.next_page;
    try {
      proof.facts.faces = FaceList(proof.page_faces);
      PutProofTitle(proof.page, proof.layout, number, proof.facts);
      proof.page_faces.clear();
      EncodePageAside(proof, proof.page, number, name);
    } catch (const std::exception& e) {
      Fail(proof, number, name, e.what());
    }
    proof.page_open = false;
    ++proof.next_page;
  }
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
  proof.cell.SetPixelFormat(PixelFormat::pf24bit);
  proof.cell.SetWidth(layout.cell_size);
  proof.cell.SetHeight(layout.cell_size);
}

void PutCell(ProofWriter& proof, const CellFacts& cell, uint8_t doubts,
             const std::string& page_name, const std::string& face) {
  if (!proof.active) return;
  FinishPagesBefore(proof, ProofCellOrigin(proof.layout, cell.index).page);
  if (!OpenPage(proof)) return;
  const int side = proof.layout.cell_size;
  const size_t row_bytes = static_cast<size_t>(3) * side;
  // A blank cell would pass for a code without a glyph: the proof ends here,
  // as it does when memory for a page runs out.
  if (cell.pixels_lost || cell.pixels.size() != row_bytes * side) {
    Fail(proof, proof.next_page, PageName(proof.prefix, proof.next_page),
         "out of memory while scaling cell " + std::to_string(cell.index));
    return;
  }
  for (int y = 0; y < side; ++y)
    std::copy_n(cell.pixels.data() + row_bytes * y, row_bytes, proof.cell.ScanLine(y));
  PutProofCell(proof.page, proof.layout, cell.index, cell.code, proof.cell, doubts);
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
  FinishPagesBefore(proof, proof.layout.pages);
  WriteEncodedPage(proof);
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
