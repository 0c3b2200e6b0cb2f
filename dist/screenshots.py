#!/usr/bin/env python3
"""screenshots.py GAME DATA_DIR OUT_DIR: takes the AppStream file's screenshots from the game.

Runs GAME under the harness with screenshots.scn, in a copy of the data set DATA_DIR with the
menus in English and the computer driving the player's car, and writes each picture, twice its
size, as OUT_DIR/NAME.png.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
# One name per "image" line of screenshots.scn, in order.
NAMES = ['cars', 'tracks', 'start', 'race']
SCALE = 2


def read_bmp(path):
    """The harness's 8-bit BMP as (width, height, rows of RGB bytes, top-down)."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:2] != b'BM':
        raise ValueError(path + ': not a BMP file')
    offset = struct.unpack_from('<I', data, 10)[0]
    header, width, height, _, bits = struct.unpack_from('<IiiHH', data, 14)
    if bits != 8:
        raise ValueError(path + ': not an 8-bit picture')
    palette = [data[14 + header + 4 * i:14 + header + 4 * i + 3][::-1] for i in range(256)]
    stride = (width + 3) & ~3
    rows = []
    for y in range(abs(height)):
        line = data[offset + y * stride:offset + y * stride + width]
        rows.append(b''.join(palette[i] for i in line))
    if height > 0:
        rows.reverse()
    return width, abs(height), rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))

    raw = b''
    for row in rows:
        wide = b''.join(row[3 * x:3 * x + 3] * SCALE for x in range(width))
        raw += (b'\0' + wide) * SCALE
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' +
                chunk(b'IHDR', struct.pack('>IIBBBBB', width * SCALE, height * SCALE, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: screenshots.py GAME DATA_DIR OUT_DIR')
    game, data, out = (os.path.abspath(a) for a in sys.argv[1:])
    with tempfile.TemporaryDirectory(prefix='zv-screenshots-') as tmp:
        work = os.path.join(tmp, 'game')
        frames = os.path.join(tmp, 'frames')
        shutil.copytree(data, work)
        os.mkdir(frames)
        with open(os.path.join(work, 'zentravo_recomp.ini'), 'w') as f:
            f.write('langue = en\n')
        env = dict(os.environ, SDL_VIDEO_DRIVER='dummy', SDL_AUDIO_DRIVER='dummy', ZV_HARNESS_AUTODRIVE='1',
                   ZV_HARNESS_SCRIPT=os.path.join(HERE, 'screenshots.scn'), ZV_HARNESS_OUTPUT=frames)
        run = subprocess.run([game], cwd=work, env=env, capture_output=True, text=True, timeout=600)
        if run.returncode != 0 or ' images, ' not in run.stdout:
            sys.exit('screenshots.py: the game ended with status %d:\n%s%s' % (run.returncode, run.stdout, run.stderr))
        pictures = sorted(name for name in os.listdir(frames) if name.endswith('.bmp'))
        if len(pictures) != len(NAMES):
            sys.exit('screenshots.py: %d pictures for %d names' % (len(pictures), len(NAMES)))
        os.makedirs(out, exist_ok=True)
        for name, picture in zip(NAMES, pictures):
            write_png(os.path.join(out, name + '.png'), *read_bmp(os.path.join(frames, picture)))


if __name__ == '__main__':
    main()
