// The frame export behind -r: one frame of a resource saved as a BMP file.
#pragma once

#include <cstdint>
#include <string>

#include "resfile/patch_journal.h"

namespace talvo {

// Saves frame frame_id (counted from 1) of resource res_id in res_file to
// font_file: an 8-bit frame with its pixel values and the gray ramp as its
// colour table, a 24- or 32-bit frame as a white image of its size and depth,
// any other depth as a white image in the format of a new image; frame_id 0 or
// below saves an empty file. An import cut short is rolled back first
// (patch_journal.h). Returns false, with font_file neither created nor
// changed, when res_file is missing, cannot be opened and locked for reading
// (or, to roll back, for writing), holds no resource of Kind 2 at res_id, or
// ends before the frame does. rollback, when given, says what was found of an
// earlier import. Errors of the image services (too large an image, a
// font_file that cannot be created or is read-only) are thrown, also leaving
// font_file as it was. saved_in_place, when given, says whether font_file had
// to be written in place, not atomically, because its folder takes no new file.
bool ReadFontFromRes(const std::string& res_file, const std::string& font_file, int32_t res_id,
                     int32_t frame_id, Rollback* rollback = nullptr,
                     bool* saved_in_place = nullptr);

}  // namespace talvo
