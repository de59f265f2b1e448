#!/usr/bin/env bash
# The demo: runs the tool on bundled defaults and prints each command it runs.
set -euo pipefail
build=${1:-build}
tool=$build/talvofont
run() { printf '$ %s\n' "$*"; "$@"; }
run "$tool" -v
run "$tool" -h

# A synthetic game file of our own: resource 1's second frame is a blank 8-bit
# font sheet for the 7445 GB2312 codes at 24-pixel cells, 16 codes a row:
# 384 x (24 x 466) pixels. ResFile is given with its full path, since bare
# names are looked for in the game's media folder.
demo=$(cd "$build" && pwd)/demo
mkdir -p "$demo"
run "$build/make_demo_res" "$demo/sample.res" 384 11184

# Take the font sheet out as a BMP, then put it back.
run "$tool" -r "$demo/sample.res" "$demo/font.bmp" 1 2
run "$tool" -w "$demo/sample.res" "$demo/font.bmp" 1 2
