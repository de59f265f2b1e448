#!/usr/bin/env python3
"""kill -9 during -w of a 4096 x 4096 frame, again and again: counts the runs
after which the frame is neither wholly old nor wholly new once the next -r
has run. Run by hand: bench/torn_import.py [build folder] [runs]"""
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

SIDE = 4096


def write_bmp8(path, side):
    """An 8-bit BMP whose rows and palette differ from the demo's blank font."""
    table = b"".join(bytes([255 - i, i, (i * 3) & 255, 0]) for i in range(256))
    off = 14 + 40 + len(table)
    size = side * side
    header = b"BM" + struct.pack("<IHHI", off + size, 0, 0, off)
    header += struct.pack("<IiiHHIIiiII", 40, side, side, 1, 8, 0, size, 0, 0, 256, 0)
    row = bytes((x * 7 + 3) & 255 for x in range(side))
    with open(path, "wb") as f:
        f.write(header + table + row * side)


def frame_region(res):
    """Where -w writes resource 1's second frame: its rows and palette."""
    with open(res, "rb") as f:
        data = f.read(64)
        r = struct.unpack_from("<I", data, 16 + 8)[0]
        f.seek(r + 16)
        w1, h1 = struct.unpack("<HH", f.read(4))
        p2 = r + 16 + 8 + w1 * h1 + 1024
        f.seek(p2)
        w2, h2 = struct.unpack("<HH", f.read(4))
    return p2 + 8, w2 * h2 + 1024


def region_bytes(path, start, length):
    with open(path, "rb") as f:
        f.seek(start)
        return f.read(length)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build"))
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 120
    tool = os.path.join(build, "talvofont")
    work = tempfile.mkdtemp(prefix="talvo-bench-torn.")
    try:
        orig, font, res = (os.path.join(work, n) for n in ("orig.res", "new.bmp", "game.res"))
        subprocess.run([os.path.join(build, "make_demo_res"), orig, str(SIDE), str(SIDE)], check=True)
        write_bmp8(font, SIDE)
        start, length = frame_region(orig)
        old = region_bytes(orig, start, length)
        shutil.copyfile(orig, res)
        t0 = time.monotonic()
        subprocess.run([tool, "-w", res, font, "1", "2"], check=True, stdout=subprocess.DEVNULL)
        whole = time.monotonic() - t0
        new = region_bytes(res, start, length)
        counts = {"old": 0, "new": 0, "torn": 0}
        journal_left = 0
        for _ in range(runs):
            shutil.copyfile(orig, res)
            p = subprocess.Popen([tool, "-w", res, font, "1", "2"], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
            time.sleep(random.uniform(0, whole))
            p.send_signal(signal.SIGKILL)
            p.wait()
            subprocess.run([tool, "-r", res, os.path.join(work, "out.bmp"), "1", "2"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            got = region_bytes(res, start, length)
            counts["old" if got == old else "new" if got == new else "torn"] += 1
            journal_left += any(n not in ("orig.res", "new.bmp", "game.res", "out.bmp")
                                for n in os.listdir(work))
        print(f"one whole -w: {whole:.3f} s; {runs} runs killed at a random moment within it")
        print(f"wholly old {counts['old']}, wholly new {counts['new']}, torn {counts['torn']}; "
              f"runs that left another file behind: {journal_left}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
