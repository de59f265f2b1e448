#include "settings/copy_rect.h"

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
  return r;
}

}  // namespace talvo
