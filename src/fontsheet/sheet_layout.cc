#include "fontsheet/sheet_layout.h"

namespace talvo {

const char* const StyleNames[2] = {"Normal", "Bold"};

CellPoint CellOrigin(uint16_t index, uint8_t cell_size) {
  CellPoint p;
  p.x = cell_size * (index % kGridColumns);
  p.y = cell_size * (index / kGridColumns);
  return p;
}

std::string CharsetName(int32_t charset) {
  struct Name {
    int32_t number;
    const char* name;
  };
  static const Name kNames[] = {
      {0, "ANSI"},         {1, "DEFAULT"},     {2, "SYMBOL"},       {77, "MAC"},
      {128, "SHIFTJIS"},   {129, "HANGEUL"},   {130, "JOHAB"},      {134, "GB2312"},
      {136, "CHINESEBIG5"}, {161, "GREEK"},    {162, "TURKISH"},    {163, "VIETNAMESE"},
      {177, "HEBREW"},     {178, "ARABIC"},    {186, "BALTIC"},     {204, "RUSSIAN"},
      {222, "THAI"},       {238, "EASTEUROPE"}, {255, "OEM"},
  };
  for (const Name& n : kNames) {
    if (n.number == charset) return n.name;
  }
  return "UNKNOWN";
}

}  // namespace talvo
