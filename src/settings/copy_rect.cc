#include "settings/copy_rect.h"

#include <algorithm>

namespace talvo {

CopyRect ReadCopyRect(const Settings& settings, const std::string& section) {
  CopyRect r;
  r.section_found = HasSection(settings, section);
  r.left = ReadInt(settings, section, "SL", r.left);
  r.top = ReadInt(settings, section, "ST", r.top);
  r.width = ReadInt(settings, section, "SR", r.width);
  r.height = ReadInt(settings, section, "SB", r.height);
  r.text_x = ReadInt(settings, section, "sx", r.text_x);
  r.text_y = ReadInt(settings, section, "sy", r.text_y);
  r.canvas_width = ReadInt(settings, section, "sw", r.canvas_width);
  r.canvas_height = ReadInt(settings, section, "sh", r.canvas_height);
  r.fit_size = ReadInt(settings, section, "FitSize", 0) == 1;
  // A rectangle sized to the ink is only of use with the ink centred in it.
  r.fit = ReadInt(settings, section, "Fit", 0) == 1 || r.fit_size;
  // A negative margin would let the ink be cut on purpose; none is asked for then.
  r.fit_margin = std::max(ReadInt(settings, section, "FitMargin", r.fit_margin), 0);
  return r;
}

}  // namespace talvo
