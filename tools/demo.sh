#!/usr/bin/env bash
# The demo: runs the tool on bundled defaults and prints each command it runs.
set -euo pipefail
build=${1:-build}
tool=$build/talvofont
run() { printf '$ %s\n' "$*"; "$@"; }
run "$tool" -v
run "$tool" -h
