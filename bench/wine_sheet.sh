#!/usr/bin/env bash
# The Windows executable under Wine beside the Linux build, over GB2312 and
# GBK at cell 24: whole runs of -m side by side, and where the Windows run's
# time goes: Wine starting the program (-v), the start of a draw (one code:
# the font, the sheet's load and save) and the glyphs (the rest). Under Wine
# the tool draws on one thread whatever the cores (Wine's GDI renders one
# glyph at a time), so the run with TALVOFONT_THREADS=1 should match the
# other. Run by hand after `make win`:
#   bench/wine_sheet.sh [build folder] [Windows build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
win=$(cd "${2:-$here/../build-win}" && pwd)
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
bench_work wine
need_hyperfine

install_tool
cp "$win/talvofont.exe" "$work/"
printf '[Gbk]\r\nname=SimSun\r\nCharset=134\r\n[Rect]\r\nsw=48\r\n' >"$work/TalvoFont.ini"
# 8-bit gray sheets that hold every cell of each table.
for table in gb2312 gbk; do
  blank_sheet "$work/blank-$table.bmp" 384 $(($(table_rows "$table") * 24))
done

cd "$work"
# A prefix of its own: the tests' prefix sees only the fonts the tests expect.
wine="$here/../tools/wine-run.sh $win/wineprefix-bench"
make_args() { echo "-m $1.bin sheet-$1.bmp 0 65535 Gbk Rect 24"; }
hyperfine -N --warmup 1 --runs "${RUNS:-3}" --export-json "$work/times.json" \
  --prepare "sh -c 'cp blank-gb2312.bmp sheet-gb2312.bmp; cp blank-gbk.bmp sheet-gbk.bmp'" \
  -n "linux gb2312" "$work/talvofont $(make_args gb2312)" \
  -n "wine gb2312" "$wine $work/talvofont.exe $(make_args gb2312)" \
  -n "linux gbk" "$work/talvofont $(make_args gbk)" \
  -n "wine gbk" "$wine $work/talvofont.exe $(make_args gbk)" \
  -n "wine gbk 1 core" "env TALVOFONT_THREADS=1 $wine $work/talvofont.exe $(make_args gbk)" \
  -n "wine -v" "$wine $work/talvofont.exe -v" \
  -n "wine one code" "$wine $work/talvofont.exe -m gbk.bin sheet-gbk.bmp 0 0 Gbk Rect 24" \
  >/dev/null

/usr/bin/python3 - "$work/times.json" <<'PY'
import json, sys
t = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
for k, v in t.items():
    print(f"{k:<18}{v:>8.2f} s (median)")
for table in ("gb2312", "gbk"):
    print(f"wine / linux, {table}: {t['wine ' + table] / t['linux ' + table]:.2f} (goal <= 2)")
print(f"wine gbk: start-up {t['wine -v']:.2f} s, font + sheet load and save "
      f"{t['wine one code'] - t['wine -v']:.2f} s, glyphs {t['wine gbk'] - t['wine one code']:.2f} s")
PY
echo "cores: $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)"
