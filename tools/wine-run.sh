#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix, headless and quiet:
#   wine-run.sh <prefix> <program.exe> [arguments...]
# CMake uses it as the emulator of the Windows build's tests.
set -euo pipefail
export WINEPREFIX=$1
shift
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY
# Listing a program's tests reads nothing and writes nothing, and CTest gives
# up on the whole run when one listing fails: a listing whose start failed is
# tried once more, and what Wine said goes to standard error. Output goes
# through files, as the services a start leaves running would hold a pipe open.
if [[ " $* " == *" --gtest_list_tests "* ]]; then
  listing=$(mktemp)
  said=$(mktemp)
  trap 'rm -f "$listing" "$said"' EXIT
  for attempt in 1 2; do
    if wine "$@" >"$listing" 2>"$said" </dev/null; then
      cat "$listing"
      exit 0
    fi
    [ "$attempt" = 1 ] && sleep 2
  done
  cat "$listing"
  echo "wine-run.sh: listing the tests of $1 failed twice; Wine said:" >&2
  cat "$said" >&2
  exit 1
fi
exec wine "$@"
