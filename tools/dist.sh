#!/usr/bin/env bash
# Makes the release archives from finished builds:
#   dist.sh <build> <build-win>
# dist/talvofont-<version>-linux-x86_64.tar.gz and
# dist/talvofont-<version>-windows-x86_64.zip, each holding one folder,
# talvofont, with the executable, its CodeTable folder, the example settings
# file and a README for that system (the Windows ones with CR LF line ends),
# and checks what each archive holds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
build_win=$(cd "$2" && pwd)
# The version is the project's, as CMake knows it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if [ -z "$version" ]; then
  echo "dist.sh: no project version in $build/CMakeCache.txt" >&2
  exit 1
fi
mkdir -p "$root/dist"
stage=$(mktemp -d "$root/dist/.stage-XXXXXX")
trap 'rm -rf "$stage"' EXIT
# The shipped code tables, by name: a build folder may hold others.
tables=(gb2312 gbk big5 sjis ksx1001)
copy_tables() {
  mkdir "$2/CodeTable"
  for t in "${tables[@]}"; do cp "$1/CodeTable/$t.bin" "$2/CodeTable/"; done
}

# The folder each archive unpacks to, as its README tells the user to type.
top=talvofont

linux=talvofont-$version-linux-x86_64
mkdir -p "$stage/$linux/$top"
cp "$build/talvofont" "$stage/$linux/$top/"
strip "$stage/$linux/$top/talvofont"
copy_tables "$build" "$stage/$linux/$top"
cp "$root/examples/TalvoFont.ini" "$stage/$linux/$top/"
cp "$root/tools/dist/README-linux.txt" "$stage/$linux/$top/README.txt"
tar -C "$stage/$linux" -czf "$root/dist/$linux.tar.gz" "$top"

windows=talvofont-$version-windows-x86_64
mkdir -p "$stage/$windows/$top"
cp "$build_win/talvofont.exe" "$stage/$windows/$top/"
x86_64-w64-mingw32-strip "$stage/$windows/$top/talvofont.exe"
copy_tables "$build_win" "$stage/$windows/$top"
# Windows editors expect CR LF line ends.
sed 's/$/\r/' "$root/examples/windows/TalvoFont.ini" > "$stage/$windows/$top/TalvoFont.ini"
sed 's/$/\r/' "$root/tools/dist/README-windows.txt" > "$stage/$windows/$top/README.txt"
rm -f "$root/dist/$windows.zip"
(cd "$stage/$windows" && cmake -E tar cf "$root/dist/$windows.zip" --format=zip "$top")

# Each archive holds one folder, the one its README names, with its system's
# executable, every code table, and its own settings file and README; the
# Windows text files have CR LF line ends.
check=$stage/check
mkdir -p "$check/linux" "$check/windows"
(cd "$check/linux" && tar -xzf "$root/dist/$linux.tar.gz")
(cd "$check/windows" && cmake -E tar xf "$root/dist/$windows.zip")
fail() { echo "dist.sh: $*" >&2; exit 1; }
[ "$(ls -A "$check/linux")" = "$top" ] || fail "$linux.tar.gz holds more than the folder $top"
[ "$(ls -A "$check/windows")" = "$top" ] || fail "$windows.zip holds more than the folder $top"
lin=$check/linux/$top
win=$check/windows/$top
for t in "${tables[@]}"; do
  [ -s "$lin/CodeTable/$t.bin" ] || fail "$linux.tar.gz lacks CodeTable/$t.bin"
  [ -s "$win/CodeTable/$t.bin" ] || fail "$windows.zip lacks CodeTable/$t.bin"
done
for d in "$lin" "$win"; do
  [ "$(ls "$d/CodeTable" | wc -l)" -eq ${#tables[@]} ] || fail "$d: CodeTable holds more"
done
[ -x "$lin/talvofont" ] || fail "$linux.tar.gz lacks talvofont"
[ -s "$win/talvofont.exe" ] || fail "$windows.zip lacks talvofont.exe"
# The zip ships no DLL: the executable may import only what every Windows has
# (Wine brings more, such as zlib1.dll, so a run under Wine would not tell).
imports=$(x86_64-w64-mingw32-objdump -p "$win/talvofont.exe" | sed -n 's/^\s*DLL Name: //p' |
  tr 'a-z' 'A-Z' | sort -u)
for dll in $imports; do
  case $dll in
    ADVAPI32.DLL | GDI32.DLL | KERNEL32.DLL | MSVCRT.DLL | USER32.DLL | SHELL32.DLL) ;;
    *) fail "$windows.zip: talvofont.exe needs $dll, which Windows does not have" ;;
  esac
done
cmp -s "$lin/TalvoFont.ini" "$root/examples/TalvoFont.ini" ||
  fail "$linux.tar.gz lacks the Linux TalvoFont.ini"
cmp -s "$lin/README.txt" "$root/tools/dist/README-linux.txt" ||
  fail "$linux.tar.gz lacks the Linux README"
for f in TalvoFont.ini README.txt; do
  [ -s "$win/$f" ] || fail "$windows.zip lacks $f"
  if grep -q $'[^\r]$\|^$' "$win/$f"; then fail "$windows.zip: $f has lines without CR LF"; fi
done
tr -d '\r' < "$win/TalvoFont.ini" | cmp -s - "$root/examples/windows/TalvoFont.ini" ||
  fail "$windows.zip lacks the Windows TalvoFont.ini"
tr -d '\r' < "$win/README.txt" | cmp -s - "$root/tools/dist/README-windows.txt" ||
  fail "$windows.zip lacks the Windows README"
# Each README teaches the check, and sends the user into the folder unpacked.
for archive in "$linux.tar.gz:$lin" "$windows.zip:$win"; do
  readme=${archive#*:}/README.txt
  grep -q -- '^-c WordCodeFile FontFile' "$readme" || fail "${archive%%:*}: README.txt does not describe -c"
  grep -q -- 'talvofont -c ' "$readme" || fail "${archive%%:*}: README.txt has no example of -c"
  grep -q -- '^-t WordCodeFile FontFile' "$readme" || fail "${archive%%:*}: README.txt does not describe -t"
  grep -q -- 'talvofont -t ' "$readme" || fail "${archive%%:*}: README.txt has no example of -t"
done
grep -q "^ *\$ cd $top\$" "$lin/README.txt" || fail "$linux.tar.gz: README.txt does not say: cd $top"
grep -q "C:\\\\Tools\\\\$top>" "$win/README.txt" ||
  fail "$windows.zip: README.txt does not work in C:\\Tools\\$top"

ls -l "$root/dist/$linux.tar.gz" "$root/dist/$windows.zip"
