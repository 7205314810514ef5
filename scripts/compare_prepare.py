#!/usr/bin/env python3
"""Runs two builds of colorop-batch prepare over pictures of every format it
reads (made here by ImageMagick, cwebp, img2webp, heif-enc and exiftool, as
prepare's tests make theirs), the prepare fuzz seeds and regressions and the
corpus BMPs, at full size, in gray and fitted into boxes that take each JPEG
shrink, and reports every run whose output file, standard error or exit
status differs (a difference in standard error alone is listed but not
counted as a failure).

    scripts/compare_prepare.py OLD_COLOROP_BATCH NEW_COLOROP_BATCH

Exits 1 on any difference."""
import concurrent.futures
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONVERT = "convert-im6.q16"
ADOBE = "/usr/share/color/icc/colord/AdobeRGB1998.icc"
CMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc"
OPTIONS = [[], ["--gray"], ["--fit", "7x5"], ["--fit", "300x200"], ["--fit", "130x100"],
           ["--fit", "700x500"], ["--fit", "1x1"]]

# name, command run in the folder (after source.png, big.png and alpha.png are made).
PICTURES = [
    ("rgb8.png", f"{CONVERT} source.png -depth 8 PNG24:rgb8.png"),
    ("palette.png", f"{CONVERT} source.png -colors 50 PNG8:palette.png"),
    ("rgb16.png", f"{CONVERT} source.png -depth 16 PNG48:rgb16.png"),
    ("gray16.png", f"{CONVERT} source.png -colorspace Gray -depth 16 PNG:gray16.png"),
    ("alpha.png", f"{CONVERT} source.png alpha.png -compose CopyOpacity -composite PNG32:alpha.png"),
    ("baseline.jpg", f"{CONVERT} source.png -quality 85 baseline.jpg"),
    ("progressive.jpg", f"{CONVERT} source.png -quality 85 -interlace JPEG progressive.jpg"),
    ("full-chroma.jpg", f"{CONVERT} source.png -quality 92 -sampling-factor 1x1 full-chroma.jpg"),
    ("chroma422.jpg", f"{CONVERT} source.png -quality 85 -sampling-factor 2x1 chroma422.jpg"),
    ("gray.jpg", f"{CONVERT} source.png -colorspace Gray gray.jpg"),
    ("big.jpg", f"{CONVERT} big.png -quality 90 big.jpg"),
    ("big-progressive.jpg", f"{CONVERT} big.png -quality 80 -interlace JPEG big-progressive.jpg"),
    ("big-gray.jpg", f"{CONVERT} big.png -colorspace Gray -quality 80 big-gray.jpg"),
    ("big-adobe.jpg", f"{CONVERT} big.png -profile {ADOBE} -quality 90 big-adobe.jpg"),
    ("cmyk.jpg", f"{CONVERT} source.png -colorspace CMYK -quality 90 cmyk.jpg"),
    ("cmyk-tagged.jpg", f"{CONVERT} source.png -profile {CMYK} -quality 90 cmyk-tagged.jpg"),
    ("adobe.jpg", f"{CONVERT} source.png -profile {ADOBE} -quality 90 adobe.jpg"),
    ("adobe.png", f"{CONVERT} source.png -depth 8 -profile {ADOBE} adobe.png"),
    ("colors.gif", f"{CONVERT} source.png -colors 64 colors.gif"),
    ("lossy.webp", f"{CONVERT} source.png -depth 8 s8.png && cwebp -quiet -q 80 s8.png -o lossy.webp"),
    ("photo.heic", f"{CONVERT} source.png -depth 8 h8.png && heif-enc -q 80 -o photo.heic h8.png > /dev/null"),
    ("lzw.tif", f"{CONVERT} source.png -depth 8 -compress LZW lzw.tif"),
    ("jpeg.tif", f"{CONVERT} source.png -depth 8 -compress JPEG -quality 90 jpeg.tif"),
    ("color16.ppm", f"{CONVERT} source.png -depth 16 color16.ppm"),
    ("rle8.bmp", f"{CONVERT} source.png -colors 200 -compress RLE BMP3:rle8.bmp"),
] + [(f"turned{o}.jpg", f"{CONVERT} big.png -quality 90 turned{o}.jpg && "
      f"exiftool -q -overwrite_original -Orientation#={o} turned{o}.jpg") for o in range(1, 9)]


def run(program, picture, options, folder):
    output = folder / "out.bmp"
    output.unlink(missing_ok=True)
    done = subprocess.run([program, "prepare", str(picture), str(output), *options],
                          capture_output=True, timeout=120)
    return done.returncode, done.stderr, output.read_bytes() if output.exists() else None


def compare(old, new, picture, options):
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        before = run(old, picture, options, pathlib.Path(a))
        after = run(new, picture, options, pathlib.Path(b))
    if before == after:
        return None
    return (before[0] == after[0] and before[2] == after[2],
            f"{picture.name} {' '.join(options)}: status {before[0]} -> {after[0]}, "
            f"output {'same' if before[2] == after[2] else 'differs'}, stderr {before[1]!r} -> {after[1]!r}")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    old, new = sys.argv[1:]
    with tempfile.TemporaryDirectory() as work:
        folder = pathlib.Path(work)
        shell = lambda command: subprocess.run(command, shell=True, cwd=folder, check=True)
        shell(f"{CONVERT} -seed 7 -size 37x23 plasma: source.png")
        shell(f"{CONVERT} -seed 3 -size 1001x701 plasma: big.png")
        shell(f"{CONVERT} -size 37x23 gradient:white-black alpha.png")
        for name, command in PICTURES:
            shell(command)
        pictures = [folder / name for name, _ in PICTURES]
        for kept in ("seeds/prepare", "regressions/prepare"):
            pictures += sorted((ROOT / "fuzz" / kept).glob("*"))
        pictures += sorted((ROOT / "tests/corpus").rglob("*.bmp"))
        runs = [(picture, options) for picture in pictures for options in OPTIONS]
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            differences = [d for d in pool.map(lambda r: compare(old, new, *r), runs) if d]
    for _, difference in sorted(differences):
        print(difference)
    worded = sum(1 for only_words, _ in differences if only_words)
    print(f"{len(runs)} runs over {len(pictures)} pictures: {len(differences) - worded} differ in their "
          f"output or status, {worded} more only in the wording of standard error")
    sys.exit(1 if len(differences) > worded else 0)


if __name__ == "__main__":
    main()
