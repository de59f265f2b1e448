// -z: scaling BMP rectangles and whole BMPs with the halftone stretch. Both
// operations throw nothing: every failure is false, with DstFile left as it
// was and, when error is given, the reason in it. saved_in_place, when given,
// says whether DstFile had to be written in place, not atomically, because its
// folder takes no new file.
#pragma once

#include <cstdint>
#include <string>

namespace talvo {

// Copies the source rectangle of SrcFile into the destination rectangle of
// the existing DstFile and saves DstFile in SrcFile's format and palette.
bool ZoomImageRect(const std::string& src_file, const std::string& dst_file, int32_t dst_x,
                   int32_t dst_y, int32_t dst_w, int32_t dst_h, int32_t src_x, int32_t src_y,
                   int32_t src_w, int32_t src_h, std::string* error = nullptr,
                   bool* saved_in_place = nullptr);

// Scales the whole of SrcFile to new_width x new_height and saves it as
// DstFile in SrcFile's format and palette. A negative size is refused.
bool ZoomImageSize(const std::string& src_file, const std::string& dst_file, int32_t new_width,
                   int32_t new_height, std::string* error = nullptr,
                   bool* saved_in_place = nullptr);

}  // namespace talvo
