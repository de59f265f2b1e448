#!/usr/bin/env bash
# Whole-process timing of -t: a generated translation of about 10 MB (mostly
# GB2312 Chinese in UTF-8, with a few characters GBK lacks), in ten files,
# checked against a sheet of the whole GBK table at cell 24 with the shipped
# SimplifiedChinese style; beside it the same check of a one-line text (what
# the sheet, the table, the code page and the face cost), and the peak memory
# of each, and of a check of the first megabyte alone. The text itself should cost well under a second, and memory should
# not grow with it. Run by hand: bench/translation_check.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
bench_work translation
need_hyperfine

install_tool
cp "$here/../examples/TalvoFont.ini" "$work/"
blank_sheet "$work/sheet.bmp" 384 $(($(table_rows gbk) * 24))
/usr/bin/python3 - "$work" <<'PY'
import os, random, sys
work = sys.argv[1]
# The translation: lines of 10 to 60 characters of GB2312's hanzi and
# punctuation, one line in about 2000 with a character GBK lacks.
random.seed(7)
chars = []
for lead in range(0xB0, 0xF8):
    for trail in range(0xA1, 0xFF):
        try:
            chars.append(bytes((lead, trail)).decode("gb2312"))
        except UnicodeDecodeError:
            pass
chars += list("，。！？、：“”")
bad = ["\u0e01", "\U0001F600", "\u1100", "\u0915"]
os.mkdir(os.path.join(work, "script"))
for n in range(10):
    lines = []
    size = 0
    while size < 1_000_000:
        line = "".join(random.choice(chars) for _ in range(random.randint(10, 60)))
        if random.random() < 1 / 2000:
            line += random.choice(bad)
        lines.append(line)
        size += len(line.encode()) + 2
    with open(os.path.join(work, "script", f"{n:02d}.txt"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
open(os.path.join(work, "one.txt"), "w", encoding="utf-8").write("你好\n")
PY

cd "$work"
./talvofont -m gbk.bin sheet.bmp 0 65535 SimplifiedChinese SimplifiedChineseCell 24 >/dev/null 2>&1
args=(gbk.bin sheet.bmp SimplifiedChinese SimplifiedChineseCell 24)
echo "text: $(du -cb script/* | tail -1 | cut -f1 | awk '{printf "%.1f", $1 / 1e6}') MB in 10 files"
hyperfine -N --warmup 1 --runs "${RUNS:-5}" --export-json "$work/times.json" \
  -n "one line" "$work/talvofont -t ${args[*]} one.txt one" \
  -n "10 MB" "$work/talvofont -t ${args[*]} script all" >/dev/null
/usr/bin/python3 - "$work/times.json" <<'PY'
import json, sys
t = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
for k, v in t.items():
    print(f"{k:<10}{v:>8.3f} s (median)")
print(f"the text's own cost: {t['10 MB'] - t['one line']:.3f} s (goal: well under 1 s)")
PY
for run in "one.txt one" "script/00.txt first" "script all"; do
  # shellcheck disable=SC2086
  /usr/bin/time -f "peak memory of -t ${run%% *}: %M KB" "$work/talvofont" -t "${args[@]}" $run \
    >/dev/null 2>"$work/err" || true
  tail -1 "$work/err"
done
grep -v '^talvofont: skipped' "$work/err" | head -3 || true
