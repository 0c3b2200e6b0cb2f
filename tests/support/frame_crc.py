#!/usr/bin/env python3
"""Reads a frame image with ImageMagick and prints its size and colour-plane CRC-32.

Output: "WIDTH HEIGHT CRC" with the CRC in 8 hex digits, computed over every row's red values,
then every row's green values, then every row's blue values (zlib's CRC-32).
"""
import subprocess
import sys
import zlib

CONVERT = '/usr/bin/convert'


def main(path):
    size = subprocess.run([CONVERT, path, '-format', '%w %h', 'info:'], check=True,
                          capture_output=True, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    rgb = subprocess.run([CONVERT, path, '-depth', '8', 'rgb:-'], check=True, capture_output=True).stdout
    if len(rgb) != width * height * 3:
        sys.exit('unexpected pixel data length')
    crc = 0
    for plane in range(3):
        crc = zlib.crc32(rgb[plane::3], crc)
    print('%d %d %08x' % (width, height, crc & 0xFFFFFFFF))


if __name__ == '__main__':
    main(sys.argv[1])
