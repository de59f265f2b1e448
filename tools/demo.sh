#!/usr/bin/env bash
# The demo: the tool's main job on bundled defaults, printing each command it
# runs. Everything lands in <build>/demo/: a copy of the executable with its
# CodeTable folder and the example settings beside it, a synthetic game file,
# and the font sheets.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
demo=$build/demo
run() { printf '$ %s\n' "$*"; "$@"; }

rm -rf "$demo"
mkdir -p "$demo"
cp "$build/talvofont" "$demo/"
cp -r "$build/CodeTable" "$demo/"
cp "$(dirname "$0")/../examples/TalvoFont.ini" "$demo/"
cd "$demo"
tool=./talvofont

run $tool -v
run $tool -h

# A synthetic game file of our own: resource 1's second frame is a blank 8-bit
# font sheet for the 7445 GB2312 codes at 24-pixel cells, 16 codes a row:
# 384 x (24 x 466) pixels. ResFile is given with its full path, since bare
# names are looked for in the game's media folder.
run "$build/make_demo_res" "$demo/sample.res" 384 11184

# Take the font sheet out, render the whole table into it, put it back, and
# take it out again to see what the game now holds.
run $tool -r "$demo/sample.res" font.bmp 1 2
start=$(date +%s.%N)
run $tool -m gb2312.bin font.bmp 0 65535 SimplifiedChinese SimplifiedChineseCell 24
end=$(date +%s.%N)
run $tool -w "$demo/sample.res" font.bmp 1 2
run $tool -r "$demo/sample.res" font-from-game.bmp 1 2

# A half-size preview of the sheet.
run $tool -z font-from-game.bmp preview.bmp 192 5592 /s

if cmp -s font.bmp font-from-game.bmp; then same="identical to"; else same="DIFFERENT from"; fi
awk -v s="$start" -v e="$end" 'BEGIN { printf "\nRendered 7445 GB2312 codes in %.2f s.\n", e - s }'
echo "Font sheet:           $demo/font.bmp"
echo "Back out of the game: $demo/font-from-game.bmp ($same the sheet written in)"
echo "Half-size preview:    $demo/preview.bmp"
