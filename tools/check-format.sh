#!/usr/bin/env bash
# Checks that every C++ file the repository tracks keeps the house format
# (.clang-format); lists the files that do not and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/ensure-deps.sh
bad=$(git ls-files '*.cc' '*.h' | xargs clang-format --dry-run 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "Not in the house format (run: clang-format -i FILE):" >&2
  echo "$bad" >&2
  exit 1
fi
echo "format: every file keeps the house format"
