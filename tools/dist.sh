#!/usr/bin/env bash
# Makes the release archives from finished builds:
#   dist.sh <build> <build-win>
# dist/talvofont-<version>-linux-x86_64.tar.gz and
# dist/talvofont-<version>-windows-x86_64.zip, each with the executable, its
# CodeTable folder, the example settings file and a README for that system.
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

linux=talvofont-$version-linux-x86_64
mkdir "$stage/$linux"
cp "$build/talvofont" "$stage/$linux/"
strip "$stage/$linux/talvofont"
cp -r "$build/CodeTable" "$root/examples/TalvoFont.ini" "$stage/$linux/"
cp "$root/tools/dist/README-linux.txt" "$stage/$linux/README.txt"
tar -C "$stage" -czf "$root/dist/$linux.tar.gz" "$linux"

windows=talvofont-$version-windows-x86_64
mkdir "$stage/$windows"
cp "$build_win/talvofont.exe" "$stage/$windows/"
x86_64-w64-mingw32-strip "$stage/$windows/talvofont.exe"
cp -r "$build_win/CodeTable" "$stage/$windows/"
# Windows editors expect CR LF line ends.
sed 's/$/\r/' "$root/examples/TalvoFont.ini" > "$stage/$windows/TalvoFont.ini"
sed 's/$/\r/' "$root/tools/dist/README-windows.txt" > "$stage/$windows/README.txt"
rm -f "$root/dist/$windows.zip"
(cd "$stage" && cmake -E tar cf "$root/dist/$windows.zip" --format=zip "$windows")
ls -l "$root/dist/$linux.tar.gz" "$root/dist/$windows.zip"
