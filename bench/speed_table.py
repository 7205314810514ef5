#!/usr/bin/python3
"""README's speed table from what bench/compare printed: the whole process
beside cp, cp + sync, ImageMagick and libvips, and the cores beside the
memory's bound and OpenCV, each with the load average it was measured at.
Prints Markdown.

    bench/compare | tee compare.txt; bench/speed_table.py compare.txt"""
import re
import sys

PEERS = ["colorop-batch", "cp", "cp+sync", "convert", "vips", "vips-v"]
HEADINGS = ["colorop-batch", "cp", "cp + sync", "ImageMagick", "libvips", "libvips (.v)"]


def whole_process(lines):
    """{(operation, input): {contender: (ms, peak/in)}} in the order printed,
    and the load lines printed before and after the rounds"""
    rows, loads, inside = {}, [], False
    for line in lines:
        if line.startswith("load:") and not inside:
            loads.append(line)
        if line.startswith("operation ") and "contender" in line:
            inside = True
            continue
        if inside:
            fields = line.split()
            if len(fields) < 7:
                break
            operation, image, name, ms, _, peak = fields[:6]
            rows.setdefault((operation, image), {})[name] = (float(ms), float(peak))
    return rows, loads


def cores(lines):
    """The cores' rows as printed, and their load line"""
    rows, load, inside = [], None, False
    for line in lines:
        if line.startswith("load average (1 min) over"):
            load = line
        if line.strip().startswith("pass ") and "bound" in line:
            inside = True
            continue
        if inside:
            if not line.startswith("  "):
                break
            name, threads, ms, bound = line.split()[:4]
            against = line.split(None, 4)[4].strip() if len(line.split()) > 4 else ""
            rows.append((name, threads, ms, bound, against))
    return rows, load


def load_of(line):
    match = re.search(r"load average: ([\d.]+)", line)
    return match.group(1) if match else "?"


def main():
    lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
    table, loads = whole_process(lines)
    print(f"Whole process, median ms of the rounds (1-minute load average {load_of(loads[0])} before them, "
          f"{load_of(loads[-1])} after); last column: colorop-batch's peak memory over the input file's size.")
    print()
    print("| operation | picture | " + " | ".join(HEADINGS) + " | peak ÷ file |")
    print("|---|---|" + "---:|" * (len(HEADINGS) + 1))
    for (operation, image), runs in table.items():
        cells = [f"{runs[name][0]:.0f}" if name in runs else "" for name in PEERS]
        peak = runs["colorop-batch"][1] if "colorop-batch" in runs else float("nan")
        print(f"| {operation} | {image} | " + " | ".join(cells) + f" | {peak:.2f} |")
    rows, load = cores(lines)
    print()
    print(f"The cores on 24 megapixels, medians of paired rounds ({load.split(':')[1].strip() if load else 'no load printed'}"
          " of the 1-minute load average); ÷ bound: over a streaming copy of as many bytes on as many threads.")
    print()
    print("| pass | threads | ms | ÷ bound | against OpenCV |")
    print("|---|---:|---:|---:|---|")
    for name, threads, ms, bound, against in rows:
        if name == "StreamCopy":
            name = "streaming copy"
        print(f"| {name} | {threads} | {ms} | {bound} | {against} |")


main()
