// The face choice on Windows: a face created by name, character set and
// weight in a memory DC of its own; when GDI's mapper does not give the face
// named, the face table's faces for the script decide among the installed
// ones, as on every system. The glyphs drawn from the face are font_win32.cc's.
#pragma once

#include <string>

#include <windows.h>

#include "text/face_table.h"
#include "text/font.h"

namespace talvo {

// A face created in a memory DC of its own, as GetGlyphOutlineW reads it.
struct SelectedFace {
  HDC dc = nullptr;
  HFONT handle = nullptr;
  HGDIOBJ previous = nullptr;
};

// Lets go of the face and its DC; the face is empty after. Never fails.
void Release(SelectedFace& face);

// The face name GDI reports for the face selected in dc; empty when it gives
// none. Never fails.
std::wstring TextFace(HDC dc);

// The installed face of a family (UTF-8), created as asked; false (nothing
// held) when the family is not installed, its name does not fit a LOGFONT, or
// GDI's mapper gives another face for it. dc is any DC, for listing faces.
bool SelectFamily(HDC dc, const std::string& family, LONG em_pixels, LONG weight, BYTE charset,
                  SelectedFace& face);

// Adds a font file's faces to the system's for this process only; the style's
// name then picks one of them, as GDI picks every face: by name. The file is
// read as every input is (a named pipe or device is refused, not waited on)
// and its bytes handed over; GDI keeps its own copy. Throws FontError naming
// the file when it cannot be read or holds no face GDI can use.
HANDLE AddFontFileFaces(const std::string& file);

// Chooses and creates the face for the request (its em height, code page and
// script already in info, see StartFont) at weight: the face named when GDI
// gives it, else the table's stand-in for the name and script, else the
// mapper's choice; fills in what info says about the choice and the face's
// metrics. Throws FontError when no usable face can be created.
void ChooseGdiFace(const FontRequest& request, Script script, LONG weight, FontInfo& info,
                   SelectedFace& chosen);

}  // namespace talvo
