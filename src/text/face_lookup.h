// Finding installed faces: the face for a request, and the faces that lend
// their glyphs for the characters it lacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace talvo {

// One face of one font file.
struct FaceChoice {
  std::string file;
  int index = 0;  // face within the file
  std::string family;
  bool bold_face = false;  // the face's own weight is bold or heavier
};

// The installed outline faces for one language and weight, in the system's
// order of preference; list them once a run.
struct InstalledFaces;
struct InstalledFacesCloser {
  void operator()(InstalledFaces* faces) const;
};
using InstalledFacesPtr = std::unique_ptr<InstalledFaces, InstalledFacesCloser>;

// Lists the installed faces for the language of a code page's text. Throws
// FontError when the font configuration cannot be loaded.
InstalledFacesPtr ListInstalledFaces(int code_page, bool bold);

struct [[nodiscard]] FaceLookup {
  FaceChoice face;
  bool named_face_installed = false;  // a face of the requested family exists
  bool named_face_used = false;       // ...and is the one chosen
  bool script_covered = true;         // some installed face covers the language
  bool script_face_found = false;     // the face is the named one or a stand-in of the table
};

// The face for a requested family name: the named face when it exists and
// covers the code page's language (any face for Latin and symbol text), else
// the first installed stand-in of the face table, else fontconfig's best match
// for the name and language. Throws FontError when no usable face exists.
FaceLookup ChooseFace(InstalledFaces& faces, const std::string& name);

// Orders the faces that may lend glyphs to the chosen face: stand-ins of the
// requested name, faces of the script, faces that cover the language, then
// every other face; the chosen face itself is left out. Call once, before
// the calls below; never fails.
void OrderFallbackFaces(InstalledFaces& faces, const std::string& name, const FaceChoice& chosen);

// The number of faces in the fallback order; never fails.
size_t FallbackFaceCount(const InstalledFaces& faces);

// The face at a place in the fallback order (below FallbackFaceCount); never fails.
const FaceChoice& FallbackFaceAt(const InstalledFaces& faces, size_t place);

// The first place at or after from whose face's character set holds the
// code point; FallbackFaceCount when no face has it. Never fails.
size_t NextFallbackFace(const InstalledFaces& faces, uint32_t code_point, size_t from);

}  // namespace talvo
