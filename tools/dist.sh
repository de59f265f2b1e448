#!/usr/bin/env bash
# Makes the release archives from finished builds:
#   dist.sh <build> <build-win>
# dist/talvofont-<version>-linux-x86_64.tar.gz and
# dist/talvofont-<version>-windows-x86_64.zip, each with the executable, its
# CodeTable folder, the example settings file and a README for that system
# (the Windows ones with CR LF line ends), and checks what each archive holds.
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

linux=talvofont-$version-linux-x86_64
mkdir "$stage/$linux"
cp "$build/talvofont" "$stage/$linux/"
strip "$stage/$linux/talvofont"
copy_tables "$build" "$stage/$linux"
cp "$root/examples/TalvoFont.ini" "$stage/$linux/"
cp "$root/tools/dist/README-linux.txt" "$stage/$linux/README.txt"
tar -C "$stage" -czf "$root/dist/$linux.tar.gz" "$linux"

windows=talvofont-$version-windows-x86_64
mkdir "$stage/$windows"
cp "$build_win/talvofont.exe" "$stage/$windows/"
x86_64-w64-mingw32-strip "$stage/$windows/talvofont.exe"
copy_tables "$build_win" "$stage/$windows"
# Windows editors expect CR LF line ends.
sed 's/$/\r/' "$root/examples/windows/TalvoFont.ini" > "$stage/$windows/TalvoFont.ini"
sed 's/$/\r/' "$root/tools/dist/README-windows.txt" > "$stage/$windows/README.txt"
rm -f "$root/dist/$windows.zip"
(cd "$stage" && cmake -E tar cf "$root/dist/$windows.zip" --format=zip "$windows")

# Each archive holds its system's executable, every code table, and its own
# settings file and README; the Windows text files have CR LF line ends.
check=$stage/check
mkdir "$check"
(cd "$check" && tar -xzf "$root/dist/$linux.tar.gz" && cmake -E tar xf "$root/dist/$windows.zip")
fail() { echo "dist.sh: $*" >&2; exit 1; }
for t in "${tables[@]}"; do
  [ -s "$check/$linux/CodeTable/$t.bin" ] || fail "$linux.tar.gz lacks CodeTable/$t.bin"
  [ -s "$check/$windows/CodeTable/$t.bin" ] || fail "$windows.zip lacks CodeTable/$t.bin"
done
for d in "$check/$linux" "$check/$windows"; do
  [ "$(ls "$d/CodeTable" | wc -l)" -eq ${#tables[@]} ] || fail "$(basename "$d"): CodeTable holds more"
done
[ -x "$check/$linux/talvofont" ] || fail "$linux.tar.gz lacks talvofont"
[ -s "$check/$windows/talvofont.exe" ] || fail "$windows.zip lacks talvofont.exe"
cmp -s "$check/$linux/TalvoFont.ini" "$root/examples/TalvoFont.ini" ||
  fail "$linux.tar.gz lacks the Linux TalvoFont.ini"
cmp -s "$check/$linux/README.txt" "$root/tools/dist/README-linux.txt" ||
  fail "$linux.tar.gz lacks the Linux README"
for f in TalvoFont.ini README.txt; do
  [ -s "$check/$windows/$f" ] || fail "$windows.zip lacks $f"
  if grep -q $'[^\r]$\|^$' "$check/$windows/$f"; then fail "$windows.zip: $f has lines without CR LF"; fi
done
tr -d '\r' < "$check/$windows/TalvoFont.ini" | cmp -s - "$root/examples/windows/TalvoFont.ini" ||
  fail "$windows.zip lacks the Windows TalvoFont.ini"
tr -d '\r' < "$check/$windows/README.txt" | cmp -s - "$root/tools/dist/README-windows.txt" ||
  fail "$windows.zip lacks the Windows README"

ls -l "$root/dist/$linux.tar.gz" "$root/dist/$windows.zip"
