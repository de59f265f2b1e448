#!/usr/bin/env bash
# Whole-process timing of -c beside -m over the whole GBK table at cell 24
# with the shipped SimplifiedChinese style, and the size of what -c writes.
# The check should take at most 1.3 times the time of -m and write a few tens
# of megabytes. Run by hand: bench/check_pages.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
bench_work check
need_hyperfine

codes=$(table_codes gbk)

# A copy of the tool with its code tables, the shipped settings file and a
# blank sheet that holds every cell.
install_tool
cp "$here/../examples/TalvoFont.ini" "$work/"
blank_sheet "$work/blank.bmp" 384 $(($(table_rows gbk) * 24))

cd "$work"
args=(gbk.bin sheet.bmp 0 65535 SimplifiedChinese SimplifiedChineseCell 24)
hyperfine -N --warmup 1 --runs "${RUNS:-3}" --export-json "$work/times.json" \
  --prepare "cp blank.bmp sheet.bmp" \
  -n "make (-m)" "$work/talvofont -m ${args[*]}" \
  -n "check (-c)" "$work/talvofont -c ${args[*]}" >/dev/null

/usr/bin/python3 - "$work/times.json" "$codes" <<'PY'
import json, sys
t = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
print(f"{sys.argv[2]} codes of gbk.bin at cell 24, SimplifiedChinese")
for k, v in t.items():
    print(f"{k:<14}{v:>8.2f} s (median)")
print(f"-c / -m = {t['check (-c)'] / t['make (-m)']:.2f} (goal <= 1.3)")
PY
files=(sheet-check-*)
echo "-c wrote ${#files[@]} files, $(du -cb "${files[@]}" | tail -1 | cut -f1 | awk '{printf "%.1f", $1 / 1e6}') MB"
