# shellcheck shell=bash disable=SC2154  # build is the sourcing script's
# The set-up the bench scripts share; a script sets `build` (the build folder
# it times) and sources this file. Not run by itself.

# Makes the scratch folder $work, /tmp/talvo-bench-NAME.XXXXXX, removed when
# the script ends unless KEEP is set (to look at what the runs wrote).
bench_work() {
  work=$(mktemp -d "/tmp/talvo-bench-$1.XXXXXX")
  [ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
}

# Installs hyperfine when it is missing.
need_hyperfine() {
  command -v hyperfine >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq hyperfine </dev/null >/dev/null
}

# The codes of the build's code table NAME.bin, and the rows of 16 cells that
# hold them.
table_codes() { echo $(($(stat -c %s "$build/CodeTable/$1.bin") / 2)); }
table_rows() { echo $((($(table_codes "$1") + 15) / 16)); }

# A copy of the built tool in $work, with the build's code tables beside it.
install_tool() {
  cp "$build/talvofont" "$work/"
  cp -r "$build/CodeTable" "$work/"
}

# Writes a blank 8-bit gray sheet of WIDTH x HEIGHT pixels at PATH.
blank_sheet() {
  /usr/bin/python3 - "$1" "$2" "$3" <<'PY'
import struct, sys
w, h = int(sys.argv[2]), int(sys.argv[3])
stride = (w + 3) // 4 * 4
palette = b"".join(bytes((i, i, i, 0)) for i in range(256))
pixels = bytes(stride * h)
offset = 14 + 40 + len(palette)
head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(pixels), 0, 0, 256, 0)
open(sys.argv[1], "wb").write(head + info + palette + pixels)
PY
}
