#!/usr/bin/env bash
# Whole-process timings of -z against the tools a user would otherwise reach
# for, on an 8000 x 6000 24-bit BMP. Run by hand: bench/zoom.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
tool=$build/talvofont
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
bench_work zoom

need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
command -v convert >/dev/null || need+=(imagemagick)
/usr/bin/python3 -c 'import PIL' 2>/dev/null || need+=(python3-pil)
if [ ${#need[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" </dev/null >/dev/null
fi

# Debian's stock ImageMagick policy caps memory far below this image.
mkdir -p "$work/magick"
cat > "$work/magick/policy.xml" <<'XML'
<policymap>
  <policy domain="resource" name="memory" value="4GiB"/>
  <policy domain="resource" name="map" value="8GiB"/>
  <policy domain="resource" name="width" value="64KP"/>
  <policy domain="resource" name="height" value="64KP"/>
  <policy domain="resource" name="area" value="1GP"/>
  <policy domain="resource" name="disk" value="16GiB"/>
</policymap>
XML
export MAGICK_CONFIGURE_PATH=$work/magick

/usr/bin/python3 "$here/make_bmp.py" "$work/in.bmp" 8000 6000
cat > "$work/pil.py" <<'PY'
import sys
from PIL import Image
src, dst, w, h, how = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
im = Image.open(src)
out = im.reduce(2) if how == "reduce" else im.resize((w, h), Image.BOX) if how == "box" else im
out.save(dst)
PY

cd "$work"
hyperfine -N --warmup 1 --runs 7 --export-json "$work/times.json" \
  -n "talvo 2x"      "$tool -z in.bmp out.bmp 4000 3000 /s" \
  -n "talvo 8000/3001" "$tool -z in.bmp out.bmp 3001 2251 /s" \
  -n "talvo copy"    "$tool -z in.bmp out.bmp 8000 6000 /s" \
  -n "magick 2x"     "convert in.bmp -scale 4000x3000! out-m.bmp" \
  -n "magick 8000/3001" "convert in.bmp -scale 3001x2251! out-m.bmp" \
  -n "pillow reduce2" "/usr/bin/python3 pil.py in.bmp out-p.bmp 4000 3000 reduce" \
  -n "pillow box 2x" "/usr/bin/python3 pil.py in.bmp out-p.bmp 4000 3000 box" \
  -n "pillow box 8000/3001" "/usr/bin/python3 pil.py in.bmp out-p.bmp 3001 2251 box" \
  -n "pillow copy"   "/usr/bin/python3 pil.py in.bmp out-p.bmp 8000 6000 copy" >/dev/null 2>&1

# Exactness: both area averages, ours and ImageMagick's, at the non-integer ratio.
"$tool" -z in.bmp out.bmp 3001 2251 /s >/dev/null
convert in.bmp -scale '3001x2251!' out-m.bmp
/usr/bin/python3 - <<'PY'
from PIL import Image, ImageChops
a, b = Image.open("out.bmp").convert("RGB"), Image.open("out-m.bmp").convert("RGB")
print("largest channel difference from ImageMagick -scale at 3001 x 2251:",
      max(hi for lo, hi in ImageChops.difference(a, b).getextrema()))
PY

/usr/bin/python3 - "$work/times.json" <<'PY'
import json, sys
t = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
print(f"{'job':<22}{'median s':>10}")
for k, v in t.items():
    print(f"{k:<22}{v:>10.3f}")
pil2 = min(t["pillow reduce2"], t["pillow box 2x"])
print()
print(f"2x:        talvo / best Pillow = {t['talvo 2x'] / pil2:.2f} (goal <= 0.33)")
print(f"8000/3001: talvo / Pillow BOX  = {t['talvo 8000/3001'] / t['pillow box 8000/3001']:.2f} (goal <= 0.33)")
print(f"2x:        talvo / talvo copy  = {t['talvo 2x'] / t['talvo copy']:.2f} (goal <= 1.5)")
print(f"8000/3001: talvo / talvo copy  = {t['talvo 8000/3001'] / t['talvo copy']:.2f} (goal <= 1.5)")
print(f"2x:        talvo / ImageMagick = {t['talvo 2x'] / t['magick 2x']:.2f}")
PY
