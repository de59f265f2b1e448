// -t: checks a translation against the game's font: for every distinct
// character of a text file, or of every text file below a folder, how the game
// will show it (encoded in the style's code page, looked up in the code table,
// its cell on the sheet), and the text's lines as the game will draw them from
// the sheet's own cells. It writes
//   <prefix>-report.csv  one line for each character and problem (UTF-8 with a
//                        byte order mark, RFC 4180 quoting, CR LF line ends),
//                        with how often the character occurs and where first,
//                        grouped by problem, and
//   <prefix>-lines.png   the lines that hold a character the game cannot show
//                        and, in the room left, the text's first other lines,
//                        in text order, each labelled with its file and line
//                        (empty lines left out), drawn cell by cell
//                        from the sheet, enlarged; a character the game cannot
//                        show is an empty cell framed in its problem's colour.
// The text is read a piece at a time; what is kept is each distinct character
// with its count and first place, and the lines the picture shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/palette.h"

#include "settings/copy_rect.h"
#include "settings/font_style.h"

#include "fontsheet/translation_text.h"

namespace talvo {

// The ways the game can fail to show a character, as bits. A character has
// at most one of the first five (each rules out the next); the last three come
// from drawing it with the style's face, as the sheet was drawn.
enum TranslationProblem : uint8_t {
  kNotInCodePage = 1,  // the code page has no code for it
  kSingleByte = 2,     // its code is one byte: no double-byte table holds it (said apart)
  kNotInTable = 4,     // the code table lacks its code: the game has no cell for it
  kOutsideSheet = 8,   // its cell lies wholly or partly outside the sheet
  kEmptyCell = 16,     // its cell holds no ink, though it is no space
  kFaceFallback = 32,  // the style's face lacks it: another face drew it
  kFaceMissing = 64,   // no installed face has it: a box was drawn
  kFaceCut = 128,      // its ink is cut at the part taken or the canvas
};

// The problems that mean the game cannot show the character right; a
// single-byte code is said apart, as the game may draw those another way.
constexpr uint8_t kCannotShow = static_cast<uint8_t>(~kSingleByte);

struct TranslationProblemKind {
  uint8_t bit;
  const char* word;  // in the report, the summary and the picture's legend
  Rgb colour;
  const char* meaning;
};

// Every problem in report order.
constexpr int kTranslationProblemCount = 8;
extern const TranslationProblemKind kTranslationProblems[kTranslationProblemCount];

// The picture shows at most this many lines (fewer where its size limits
// leave less room), and of each at most this many
// characters; a longer line is cut there and marked.
constexpr uint32_t kMaxProofLines = 100;
constexpr uint32_t kMaxProofLineCharacters = 40;

// A folder is walked this deep at most (a link loop ends there).
constexpr int kMaxFolderDepth = 32;

struct TranslationRequest {
  std::string code_table_file;  // full path
  std::string code_table_name;  // as typed, for the picture's title
  std::string sheet_file;
  FontStyle style;
  std::string copy_rect_section;
  CopyRect copy_rect;
  uint8_t cell_size = 0;
  int code_page = 0;        // the style's character set's code page
  std::string translation;  // a text file, or a folder of them
  std::string prefix;       // the files written: prefix-report.csv, prefix-lines.png
  unsigned threads = 1;     // the most threads that measure the table for Fit
};

// A character of the text and what the game makes of it.
struct CharacterUse {
  uint32_t character = 0;
  uint64_t count = 0;
  uint32_t file = 0;    // the first place: index into the result's files
  uint64_t line = 0;    // from 1
  uint64_t column = 0;  // in characters, from 1
  uint8_t problems = 0;
  bool has_code = false;
  uint16_t code = 0;
  bool in_table = false;
  uint32_t index = 0;  // the code's cell
};

enum class TranslationOutcome {
  Checked,                // the report and the picture are written
  MissingCodeTable,       // (file)
  CodeTableUnreadable,    // (file, reason)
  MissingSheet,           // (file)
  SheetUnreadable,        // no BMP that can be loaded (file, reason)
  MissingTranslation,     // no file or folder of that name (file)
  TranslationUnreadable,  // a text file cannot be read (file, reason)
  NotText,                // the file given is none of the encodings (file, reason)
  NoText,                 // the folder holds no text file (file)
  CodePageUnavailable,    // the system cannot convert the style's code page (reason)
  OutputIsInput,          // a file to write (file) is one the check reads (input); nothing written
  ReportFailed,           // (file, reason)
  ProofFailed,            // the report was written, the picture not (file, reason)
};

struct TranslationFile {
  std::string name;  // as the report shows it: the path given, or the path below the folder
  TextEncoding encoding = TextEncoding::Utf8;
};

struct [[nodiscard]] TranslationResult {
  TranslationOutcome outcome = TranslationOutcome::Checked;
  std::string file;
  std::string reason;
  std::vector<TranslationFile> files;  // the text files read, in order
  std::vector<std::string> skipped;    // files of the folder that are not text
  std::vector<std::string> own_files;  // files of the folder that this check writes: left out
  std::string input;                   // OutputIsInput: the input the file is
  bool face_checked = false;           // the style's face drew the characters
  std::string face_reason;             // why not
  std::string face_family;             // the face that drew them
  uint64_t characters = 0;             // every character read (line ends not counted)
  uint64_t lines = 0;
  std::vector<CharacterUse> uses;  // the distinct characters with a problem, report order
  uint32_t distinct = 0;           // the distinct characters
  uint32_t cannot_show = 0;        // distinct characters with a kCannotShow problem
  uint32_t problem_counts[kTranslationProblemCount] =
      {};  // distinct characters per kTranslationProblems entry
  std::string report_file;
  std::string proof_file;
  uint32_t proof_lines = 0;  // the lines the picture shows
};

// The default prefix: the sheet's name without a ".bmp" ending (any case),
// then "-translation"; never fails.
std::string DefaultTranslationPrefix(const std::string& sheet_file);

// The files of a folder, and of every folder below it, in name order (a
// file's name compared byte by byte, folders entered where their name falls);
// names are below the folder, parts joined by the system's separator. Never
// fails: a folder that cannot be listed gives nothing.
std::vector<std::string> FilesBelow(const std::string& folder);

// Reads the inputs, checks every character of the text, and writes the
// report and the picture, each as a new file (what had its name is removed,
// never followed); a failure to read any input writes nothing, as does a file
// to write that is the sheet, the code table, the font file or the text file
// (by name, or as the same file by another path). The files of a folder that
// are the ones this check writes (an earlier run's, in the folder checked)
// are left out of the text. Never throws.
TranslationResult CheckTranslation(const TranslationRequest& request);

}  // namespace talvo
