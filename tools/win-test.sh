#!/usr/bin/env bash
# Runs the Windows build's whole test suite under Wine:
#   win-test.sh <build-win> [jobs]
# The test prefix lives in <build-win>/wineprefix. One persistent wineserver
# serves the whole run (each process would otherwise start its own, about 4 s
# each) and is stopped at the end, whatever happens.
set -euo pipefail
build=$(cd "$1" && pwd)
jobs=${2:-2}
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineserver -p
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix $WINEPREFIX"
  wineboot -i >/dev/null 2>&1
fi
# The face names the tests and examples use resolve to installed faces, so
# that GDI's mapper chooses the same face on every machine.
for face in Tahoma SimSun; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d 'WenQuanYi Zen Hei' /f >/dev/null
done
cd "$build"
ctest --output-on-failure -j "$jobs"
