#!/usr/bin/env python3
"""Writes a 24-bit BMP of the given size filled with a smooth, busy pattern."""
import struct
import sys


def main():
    path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    stride = (width * 3 + 3) // 4 * 4
    header = b"BM" + struct.pack("<IHHI", 54 + stride * height, 0, 0, 54)
    header += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, stride * height, 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(header)
        pad = b"\0" * (stride - width * 3)
        xs = bytes(range(256)) * (width // 256 + 1)
        for y in range(height):
            g = (y * 7) & 255
            row = bytearray(width * 3)
            row[0::3] = xs[:width]
            row[1::3] = bytes([g]) * width
            row[2::3] = xs[(y % 256):(y % 256) + width] if (y % 256) + width <= len(xs) else xs[:width]
            f.write(row + pad)


if __name__ == "__main__":
    main()
