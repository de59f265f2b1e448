#!/usr/bin/env bash
# Runs the same commands with two builds of the tool and compares what they
# print on standard output, their exit codes and every file they write; the
# standard error of each command is kept beside for reading, not compared.
#
#   tools/compare-builds.sh OLD NEW [WORK]
#
# OLD and NEW are folders each holding a talvofont executable and its
# CodeTable folder (a build folder will do); NEW's build folder must also hold
# make_demo_res. Each build runs in a folder of its own under WORK (default: a
# temporary folder) with the example settings file beside it, so the paths
# both print are the same. Exits 1 and names the commands that differ.
set -euo pipefail
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
work=${3:-$(mktemp -d)}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$work"
work=$(cd "$work" && pwd)

# The commands, one a line: the tool's arguments, split on spaces.
commands=(
  "-v"
  "-h"
  "-r sample.res exported.bmp 1 2"
  "-r sample.res font.bmp 1 2"
  "-r sample.res exported0.bmp 1 0"
  "-r sample.res nothing.bmp 9 1"
  "-r missing.res nothing.bmp 1 2"
  "-r sample.res nothing.bmp x 2"
  "-m gb2312.bin font.bmp 0 65535 SimplifiedChinese SimplifiedChineseCell 24"
  "-m big5.bin font.bmp 0 800 TraditionalChinese TraditionalChineseCell 24"
  "-m sjis.bin font.bmp 0 500 Japanese JapaneseCell 24"
  "-m ksx1001.bin font.bmp 0 500 Korean KoreanCell 24"
  "-m gb2312.bin font.bmp 99999 99999 SimplifiedChinese SimplifiedChineseCell 24"
  "-m gb2312.bin missing.bmp 0 10 SimplifiedChinese SimplifiedChineseCell 24"
  "-m nosuch.bin font.bmp 0 10 SimplifiedChinese SimplifiedChineseCell 24"
  "-c gb2312.bin font.bmp 0 400 SimplifiedChinese SimplifiedChineseCell 24 check"
  "-w sample.res font.bmp 1 2"
  "-r sample.res roundtrip.bmp 1 2"
  "-w sample.res missing.bmp 1 2"
  "-w missing.res font.bmp 1 2"
  "-z font.bmp half.bmp 192 5592 /s"
  "-z font.bmp third.bmp 128 3728 /s"
  "-z font.bmp copy.bmp 0 0 64 64 0 0 128 128"
  "-z font.bmp mirror.bmp 0 0 64 64 128 0 -128 128"
  "-z missing.bmp x.bmp 1 1 /s"
  "-z font.bmp x.bmp 1 q /s"
  "-p NoSuchGame"
)

for side in old new; do
  dir=$work/$side
  rm -rf "$dir"
  mkdir -p "$dir"
  from=$old
  [ "$side" = new ] && from=$new
  cp "$from/talvofont" "$dir/"
  cp -r "$from/CodeTable" "$dir/"
  cp "$root/examples/TalvoFont.ini" "$dir/"
  "$new/make_demo_res" "$dir/sample.res" 384 11184 >/dev/null
done

differ=0
n=0
for command in "${commands[@]}"; do
  n=$((n + 1))
  for side in old new; do
    dir=$work/$side
    # shellcheck disable=SC2086
    (cd "$dir" && HOME="$dir" XDG_STATE_HOME="$dir/state" ./talvofont $command \
      >"$dir/$n.out" 2>"$dir/$n.err" </dev/null; echo $? >"$dir/$n.rc") || true
  done
  if ! cmp -s "$work/old/$n.out" "$work/new/$n.out" || ! cmp -s "$work/old/$n.rc" "$work/new/$n.rc"; then
    echo "differs: $command"
    differ=1
  fi
done

# Every file either side wrote, by name.
files=0
while IFS= read -r name; do
  files=$((files + 1))
  if ! cmp -s "$work/old/$name" "$work/new/$name"; then
    echo "file differs: $name"
    differ=1
  fi
done < <(cd "$work/new" && find . -type f ! -name '*.out' ! -name '*.err' ! -name '*.rc' \
  ! -path './CodeTable/*' ! -name talvofont | sort)
echo "$n commands, $files files compared in $work"
exit $differ
