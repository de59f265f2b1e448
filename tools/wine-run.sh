#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix, headless and quiet:
#   wine-run.sh <prefix> <program.exe> [arguments...]
# CMake uses it as the emulator of the Windows build's tests.
set -euo pipefail
export WINEPREFIX=$1
shift
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY
exec wine "$@"
