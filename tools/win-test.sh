#!/usr/bin/env bash
# Runs the Windows build's whole test suite under Wine:
#   win-test.sh <build-win> [jobs] [ctest options, e.g. -R FaceChoice]
# The test prefix lives in <build-win>/wineprefix. One persistent wineserver
# serves the whole run (each process would otherwise start its own, about 4 s
# each) and is stopped at the end, whatever happens.
set -euo pipefail
build=$(cd "$1" && pwd)
jobs=${2:-2}
shift $(($# < 2 ? $# : 2))
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY
# Wine finds the machine's fonts through fontconfig and records each one it
# has seen in the prefix's registry. The tests must see the same faces on
# every machine: only the font packages the build installs (named in
# ensure-deps.sh) and Wine's own, whatever else the machine has. A prefix
# made with another font list is made again.
fonts=$build/test-fonts
rm -rf "$fonts"
mkdir -p "$fonts/files"
for package in $(grep -o 'fonts-[a-z0-9-]*' "$(dirname "$0")/ensure-deps.sh" | sort -u); do
  dpkg -L "$package" 2>/dev/null | grep -E '\.(ttf|ttc|otf)$' | while read -r file; do
    ln -sf "$file" "$fonts/files/"
  done
done
cat >"$fonts/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <reset-dirs/>
  <dir>$fonts/files</dir>
  <cachedir>$fonts/cache</cachedir>
</fontconfig>
CONF
export FONTCONFIG_FILE=$fonts/fonts.conf
font_list=$(ls "$fonts/files" | sort; cat "$fonts/fonts.conf")
if [ -f "$WINEPREFIX/system.reg" ] && [ "$(cat "$WINEPREFIX/.test-fonts" 2>/dev/null)" != "$font_list" ]; then
  echo "The test fonts changed: making the Wine prefix again"
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
fi
mkdir -p "$WINEPREFIX"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineserver -p
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix $WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  printf '%s\n' "$font_list" >"$WINEPREFIX/.test-fonts"
fi
# The face names the tests and examples use resolve to installed faces, so
# that GDI's mapper chooses the same face on every machine.
for face in Tahoma SimSun; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d 'WenQuanYi Zen Hei' /f >/dev/null
done
# A prefix that cannot start a program fails the discovery of every test
# with no word of why (CTest keeps only standard output). Start one test
# program first; if it fails, show what Wine said and the free space, and try
# once more with a new wineserver before giving up. What Wine says goes to a
# file: the services a first start leaves running would hold a pipe open.
first_run_log=$build/wine-first-run.log
first_run() {
  "$(dirname "$0")/wine-run.sh" "$WINEPREFIX" "$build/tests_base.exe" --gtest_list_tests \
    >/dev/null 2>"$first_run_log" </dev/null
}
if ! first_run; then
  echo "Wine could not start tests_base.exe in $WINEPREFIX; what it said:"
  tail -n 20 "$first_run_log"
  df -h "$build" /tmp
  wineserver -k >/dev/null 2>&1 || true
  wineserver -p
  if ! first_run; then
    echo "Wine could not start tests_base.exe again; what it said:"
    tail -n 20 "$first_run_log"
    exit 1
  fi
  echo "The second start worked; the tests run"
fi
# Tests that run the tool under other system code pages need these locales
# (Wine takes a process's code page from its Unix locale); they are made
# once, inside the build folder (CMake points those tests' LOCPATH there). A
# test whose locale is missing skips.
locales=$build/locales
mkdir -p "$locales"
for name in en_US zh_CN; do
  [ -d "$locales/$name.UTF-8" ] || localedef -i "$name" -f UTF-8 "$locales/$name.UTF-8" \
    >/dev/null 2>&1 || echo "Cannot make the locale $name.UTF-8: the tests under it skip"
done
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
