#!/usr/bin/env bash
# Measures the shipped styles with bench/cell_fit.cc over their whole code
# tables at FontHeight 24: the glyphs cut at each edge and the margins of the
# ink in the cell, for every style with the rectangle its comment names, and
# the ideographs (Hangul for Korean) by themselves. Run by hand from anywhere
# after the main build (and, for windows, after make win-build):
#
#   bench/shipped_styles.sh linux   [settings file]   # examples/TalvoFont.ini
#   bench/shipped_styles.sh windows [settings file]   # examples/windows/TalvoFont.ini
#   bench/shipped_styles.sh windows-standin [settings file]
#
# Each style's lines say what its offset cuts (the face's own glyphs and those
# other faces lend apart), what Fit would cut, and what centring every glyph,
# lent ones included, would cut.
#
# The Windows measurement runs the Windows build of the tool under Wine, in a
# prefix of its own (build-win/bench-prefix) where the Windows face names map
# to installed faces (HKCU\Software\Wine\Fonts\Replacements): SimSun and
# Microsoft YaHei to WenQuanYi Zen Hei, MingLiU and Microsoft JhengHei to
# AR PL UMing TW, MS Gothic and Yu Gothic to IPAGothic, Gulim and Malgun
# Gothic to NanumGothic, Tahoma to DejaVu Sans. windows-standin leaves them
# unmapped (prefix build-win/bench-prefix-standin), so that the font mapper
# picks a stand-in face of each character set, as on a Windows without the
# language's fonts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
system=${1:-linux}
tables=$root/build/CodeTable

if [ "$system" = linux ]; then
  ini=${2:-$root/examples/TalvoFont.ini}
  tool=$root/build/cell_fit
  g++ -O2 -std=c++17 -I"$root/src" "$root/bench/cell_fit.cc" \
    "$root"/build/libtalvo_{fontsheet,settings,text,image,os}.a \
    $(pkg-config --cflags --libs freetype2 fontconfig) -o "$tool"
  run() { "$tool" "$@"; }
else
  ini=${2:-$root/examples/windows/TalvoFont.ini}
  tool=$root/build-win/cell_fit.exe
  x86_64-w64-mingw32-g++ -O2 -std=c++17 -static -I"$root/src" "$root/bench/cell_fit.cc" \
    "$root"/build-win/libtalvo_{fontsheet,settings,text,image,os}.a -lgdi32 -o "$tool"
  prefix=bench-prefix
  [ "$system" = windows-standin ] && prefix=bench-prefix-standin
  export WINEPREFIX=$root/build-win/$prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
  unset DISPLAY WAYLAND_DISPLAY
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
  mkdir -p "$WINEPREFIX"
  wineserver -p
  [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
  [ "$system" = windows-standin ] || while read -r face stand_in; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${face//_/ }" \
      /d "${stand_in//_/ }" /f >/dev/null
  done <<'FACES'
SimSun WenQuanYi_Zen_Hei
Microsoft_YaHei WenQuanYi_Zen_Hei
MingLiU AR_PL_UMing_TW
Microsoft_JhengHei AR_PL_UMing_TW
MS_Gothic IPAGothic
Yu_Gothic IPAGothic
Gulim NanumGothic
Malgun_Gothic NanumGothic
Tahoma DejaVu_Sans
FACES
  # The tool reads its files through Wine's Z: drive.
  run() { wine "$tool" "Z:$1" "Z:$2" "${@:3}" | tr -d '\r'; }
fi

while read -r table style rect range; do
  run "$ini" "$tables/$table" "$style" "$rect" 24
  [ -n "$range" ] && run "$ini" "$tables/$table" "$style" "$rect" 24 "$range"
  echo
done <<'STYLES'
gb2312.bin SimplifiedChinese SimplifiedChineseCell B0A1-F7FE
gbk.bin SimplifiedChinese SimplifiedChineseCell
gbk.bin SimplifiedChineseBold SimplifiedChineseBoldCell
big5.bin TraditionalChinese TraditionalChineseCell A440-F9D5
sjis.bin Japanese JapaneseCell 889F-EAA4
ksx1001.bin Korean KoreanCell B0A1-C8FE
STYLES
