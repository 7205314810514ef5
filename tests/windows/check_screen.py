#!/usr/bin/python3
"""Checks screenshots of the Windows build against what it must show.

  check_screen.py picture SCREEN.png X Y W H EXPECTED.bmp [MENU_HEIGHT]
      The window at (X, Y), W x H on the screen, holds the menu bar and then
      the client area. The client area must show EXPECTED.bmp decoded through
      its own color table, unscaled at its top-left, with white to its right
      and below it. Without MENU_HEIGHT, the picture is looked for at every
      height up to 64 rows below the window's top; the height where it was
      found is printed, so that later checks can insist on it.

  check_screen.py view SCREEN.png X Y W H EXPECTED.bmp LEFT TOP
      The W x H client area at (X, Y) is scrolled to (LEFT, TOP): every one
      of its pixels is EXPECTED.bmp's, decoded as for picture, from the
      picture's pixel (LEFT, TOP) on, and white where the picture ends.

  check_screen.py histogram SCREEN.png X Y W H COUNTS
      The window at (X, Y), W x H, is a histogram window's client area. Its
      chart (everything above the labels) must be exactly the blue axis, bars
      and ticks drawn from the counts in COUNTS (the output of
      `colorop-batch histogram`), on white.

Exit status 0 on a match, 1 on a mismatch (with what differs on stderr).
"""
import struct
import sys

import numpy as np
from PIL import Image

WHITE = (255, 255, 255)
BLUE = (0, 0, 255)


def read_bmp(path):
    """Returns (width, height, bits, table, rows) of an uncompressed BMP,
    rows top-down as byte strings of the stored row length."""
    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    size, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    used = struct.unpack_from("<I", data, 46)[0]
    if compression != 0 or height <= 0 or width <= 0:
        raise ValueError(f"{path}: not an uncompressed bottom-up BMP")
    count = used or (1 << bits if bits <= 8 else 0)
    table = [struct.unpack_from("<BBB", data, 14 + size + 4 * i)[::-1] for i in range(count)]
    row_bytes = (width * bits + 31) // 32 * 4
    starts = (offset + (height - 1 - y) * row_bytes for y in range(height))
    rows = [data[start : start + row_bytes] for start in starts]
    return width, height, bits, table, rows


def decode(path):
    """The picture a device bitmap made from the file shows, as an RGB array."""
    width, height, bits, table, rows = read_bmp(path)
    picture = np.zeros((height, width, 3), np.uint8)
    lut = np.zeros((256, 3), np.uint8)
    if bits <= 8:
        lut[: len(table)] = table[:256]  # an index without an entry shows black
    for y, row in enumerate(rows):
        raw = np.frombuffer(row, np.uint8)
        if bits == 24:
            picture[y] = raw[: 3 * width].reshape(width, 3)[:, ::-1]
        else:
            shifts = np.arange(8 - bits, -1, -bits, dtype=np.uint8)
            indices = ((raw[:, None] >> shifts) & ((1 << bits) - 1)).reshape(-1)[:width]
            picture[y] = lut[indices]
    return picture


def grab(screen, x, y, w, h):
    image = np.asarray(Image.open(screen).convert("RGB"))
    return image[y : y + h, x : x + w]


def check_picture(window, expected_path, menu_height):
    expected = decode(expected_path)
    height, width = expected.shape[:2]
    candidates = [menu_height] if menu_height is not None else range(0, 65)
    best = None
    for top in candidates:
        shown = window[top : top + height, :width]
        if shown.shape != expected.shape:
            continue
        wrong = int(np.count_nonzero(np.any(shown != expected, axis=2)))
        if best is None or wrong < best[1]:
            best = (top, wrong)
        if wrong == 0:
            break
    if best is None:
        print(f"window too small for a {width}x{height} picture", file=sys.stderr)
        return 1
    top, wrong = best
    if wrong:
        print(f"{wrong} of {width * height} pixels differ (best row offset {top})", file=sys.stderr)
        return 1
    # The rest of the client area next to and under the picture is white.
    margin = 16
    right = window[top : top + height, width : width + margin]
    below = window[top + height : top + height + margin, : width + margin]
    for name, strip in (("right of", right), ("below", below)):
        if strip.size and np.any(strip != WHITE):
            print(f"non-white pixels {name} the picture", file=sys.stderr)
            return 1
    print(top)
    return 0


def check_view(window, expected_path, left, top):
    expected = np.full(window.shape, WHITE, np.uint8)
    part = decode(expected_path)[top : top + window.shape[0], left : left + window.shape[1]]
    expected[: part.shape[0], : part.shape[1]] = part
    wrong = np.argwhere(np.any(window != expected, axis=2))
    if wrong.size:
        y, x = wrong[0]
        print(f"{len(wrong)} of {window.shape[0] * window.shape[1]} pixels differ, the first at ({x},{y}): "
              f"{tuple(window[y, x])} for {tuple(expected[y, x])}", file=sys.stderr)
        return 1
    return 0


def read_counts(path):
    """The byte counts that `colorop-batch histogram` prints, with its
    MaxCount and MinCount."""
    values = dict(line.split() for line in open(path) if line.strip())
    counts = [int(values[f"Counts[{v}]"]) for v in range(256)]
    return counts, int(values["MaxCount"]), int(values["MinCount"])


def histogram_lines(counts_path):
    """The set of (x, y) pixels the chart's pen covers for these counts."""
    counts, max_count, min_count = read_counts(counts_path)
    flat = max_count == min_count  # no scale: every occurring level gets a full bar
    if not flat:
        scale = np.float32(265.0 / (max_count - min_count))
        offset = np.float32(270.0 - max_count * float(scale))
    pixels = set()

    def line(x0, y0, x1, y1):  # horizontal or vertical, the end point left out
        if y0 == y1:
            pixels.update((x, y0) for x in range(x0, x1))
        else:
            step = 1 if y1 > y0 else -1
            pixels.update((x0, y) for y in range(y0, y1, step))

    line(2, 270, 518, 270)
    for v in range(256):
        x = 2 + 2 * v
        c = counts[v]
        if c:
            length = 270 if flat else int(np.float32(c * float(scale) + float(offset)))
            line(x, 270, x, 270 - length)
        if v % 16 == 0:
            line(x, 270, x, 280)
    line(514, 270, 514, 280)
    return pixels


def check_histogram(window, counts_path):
    chart = window[:285, :530]  # the labels start at y 285
    if chart.shape[:2] != (285, 530):
        print(f"histogram client area {window.shape[1]}x{window.shape[0]} is too small", file=sys.stderr)
        return 1
    expected = np.zeros(chart.shape[:2], bool)
    for x, y in histogram_lines(counts_path):
        expected[y, x] = True
    blue = np.all(chart == BLUE, axis=2)
    white = np.all(chart == WHITE, axis=2)
    missing = np.argwhere(expected & ~blue)
    extra = np.argwhere(~expected & ~white)
    if missing.size or extra.size:
        for name, points in (("missing", missing), ("unexpected", extra)):
            if points.size:
                sample = ", ".join(f"({x},{y})" for y, x in points[:8])
                print(f"{len(points)} {name} chart pixels, e.g. {sample}", file=sys.stderr)
        return 1
    return 0


def main(argv):
    kind, screen = argv[1], argv[2]
    x, y, w, h = (int(v) for v in argv[3:7])
    window = grab(screen, x, y, w, h)
    if kind == "picture":
        menu_height = int(argv[8]) if len(argv) > 8 else None
        return check_picture(window, argv[7], menu_height)
    if kind == "view":
        return check_view(window, argv[7], int(argv[8]), int(argv[9]))
    if kind == "histogram":
        return check_histogram(window, argv[7])
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
