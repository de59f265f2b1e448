#!/usr/bin/env bash
# Whole-process timing of -m over the whole GBK table at cell 24, on every
# core and on one (TALVOFONT_THREADS=1), beside a Pillow script doing the same
# work and a bare FreeType render loop on one core (the floor). Run by hand:
# bench/fontsheet.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
bench_work sheet

need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
/usr/bin/python3 -c 'import PIL' 2>/dev/null || need+=(python3-pil)
if [ ${#need[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" </dev/null >/dev/null
fi

font=$(fc-match -f '%{file}' 'WenQuanYi Zen Hei:lang=zh-cn')
codes=$(table_codes gbk)
rows=$(table_rows gbk)

# A copy of the tool with its code tables and settings, and a blank sheet.
install_tool
printf '[Gbk]\r\nname=WenQuanYi Zen Hei\r\nCharset=134\r\n' > "$work/TalvoFont.ini"
blank_sheet "$work/blank.bmp" 384 $((rows * 24))

cat > "$work/pil_sheet.py" <<'PY'
import sys
from PIL import Image, ImageDraw, ImageFont
table, font_file, out = sys.argv[1], sys.argv[2], sys.argv[3]
data = open(table, "rb").read()
codes = [data[i:i + 2] for i in range(0, len(data) - 1, 2)]
font = ImageFont.truetype(font_file, 48)
rows = (len(codes) + 15) // 16
sheet = Image.new("L", (16 * 24, rows * 24))
canvas = Image.new("L", (48, 48))
draw = ImageDraw.Draw(canvas)
for i, code in enumerate(codes):
    draw.rectangle((0, 0, 47, 47), fill=0)
    draw.text((0, 0), code.decode("gbk", "ignore"), font=font, fill=255)
    sheet.paste(canvas.reduce(2), (24 * (i % 16), 24 * (i // 16)))
sheet.save(out)
PY

floor=$work/render_floor
g++ -O2 -std=c++17 -I"$here/../src" "$here/render_floor.cc" "$build/libtalvo_text.a" \
  "$build/libtalvo_image.a" "$build/libtalvo_os.a" \
  $(pkg-config --cflags --libs freetype2 fontconfig) -o "$floor"

cd "$work"
hyperfine -N --warmup 1 --runs 5 --export-json "$work/times.json" \
  --prepare "cp blank.bmp sheet.bmp" \
  -n "talvo -m" "$work/talvofont -m gbk.bin sheet.bmp 0 65535 Gbk Rect 24" \
  -n "talvo -m 1 core" "env TALVOFONT_THREADS=1 $work/talvofont -m gbk.bin sheet.bmp 0 65535 Gbk Rect 24" \
  -n "pillow" "/usr/bin/python3 pil_sheet.py CodeTable/gbk.bin $font pil.bmp" \
  -n "freetype floor" "$floor CodeTable/gbk.bin $font" >/dev/null

/usr/bin/python3 - "$work/times.json" "$codes" <<'PY'
import json, sys
t = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
print(f"{sys.argv[2]} codes of gbk.bin at cell 24")
print(f"{'job':<18}{'median s':>10}")
for k, v in t.items():
    print(f"{k:<18}{v:>10.3f}")
print(f"talvo / pillow = {t['talvo -m'] / t['pillow']:.2f} (goal <= 0.5)")
print(f"talvo / floor  = {t['talvo -m'] / t['freetype floor']:.2f} (goal <= 0.8 on 2 cores)")
print(f"1 core / floor = {t['talvo -m 1 core'] / t['freetype floor']:.2f}")
PY
echo "cores: $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)"
/usr/bin/time -f "peak memory of -m: %M KiB" "$work/talvofont" -m gbk.bin sheet.bmp 0 65535 Gbk Rect 24 >/dev/null
echo "24-bit size of the sheet: $(( 384 * rows * 24 * 3 / 1024 )) KiB"
