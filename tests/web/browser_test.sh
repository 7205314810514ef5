#!/usr/bin/env bash
# The browser edition in headless chromium (Debian's), driven with
# puppeteer-core from npm (no browser download) through tests/web/browser_test.js
# (the workbench) and tests/web/drive_test.js (drive c: across tabs, reloads,
# a full quota and no server): the site is built, served from loopback, and
# every result compared with the Linux build's colorop-batch.
#
#   tests/web/browser_test.sh LINUX_BUILD_DIR [WEB_BUILD_DIR]
#
# The Linux build provides colorop-sample and colorop-batch. The site is built
# in WEB_BUILD_DIR, by default LINUX_BUILD_DIR/web; puppeteer-core goes to
# its node/ folder. UPDATE_SCREENSHOT=1 writes docs/browser-desktop.png,
# browser-phone.png and browser-inspector-desktop.png and -phone.png. Ends with
# the line "N passed, N failed" and a non-zero status on any failure.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
[ $# -ge 1 ] || { echo "usage: $0 LINUX_BUILD_DIR [WEB_BUILD_DIR]" >&2; exit 2; }
linux_build="$(cd "$1" && pwd)" || exit 2
web_build="${2:-$linux_build/web}"
source "$root/tests/support/run_results.sh"

source "$root/scripts/lib/packages.sh"
need_packages "${WEB_PACKAGES[@]}" chromium nodejs python3-pil python3-numpy imagemagick webp libheif-examples \
    libimage-exiftool-perl ||
    setup_failed "installing packages"
node_dir="$web_build/node"
need_puppeteer "$node_dir" || setup_failed "npm install puppeteer-core@24"

WEB_BUILD="$web_build" COLOROP_WERROR=ON "$root/scripts/web.sh" --build-only >"$web_build.log" 2>&1 ||
    { tail -30 "$web_build.log"; setup_failed "building the site"; }

need_linux_tools "$linux_build"

work="$(mktemp -d /tmp/colorop-web.XXXXXX)"
server_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The same pictures as the wine test, and one larger than the page, which
# grows the canvas.
make_test_pictures "$work" && "$sample" "$work/large.bmp" 1500 1000 && "$sample" "$work/big.bmp" 4000 3000 ||
    setup_failed "colorop-sample failed"
make_ramp "$work" || setup_failed "writing ramp.bmp failed"
# 1500 x 1000 pixels of noise, 4.5 MB that no compression shrinks, for the
# full quota.
/usr/bin/python3 -c 'import sys, numpy as np; from PIL import Image
rng = np.random.default_rng(21)
Image.fromarray(rng.integers(0, 256, (1000, 1500, 3), dtype=np.uint8), "RGB").save(sys.argv[1])' "$work/noise.bmp" ||
    setup_failed "writing noise.bmp failed"

# Everyday pictures from independent encoders, for the page to make into
# test.bmp: a PNG with a gradient of alpha (and gAMA and cHRM chunks, which
# neither side applies), a JPEG, a GIF, lossless and lossy WebP, a HEIC, an
# AVIF (4:4:4: the browser's AV1 decoder and libheif upsample 4:2:0 chroma
# apart, up to 61 levels at a sharp edge), JPEGs turned by their EXIF
# orientations 3, 5, 6 and 8, a PNG and a JPEG tagged with each of the
# Adobe RGB and Display P3 profiles and a PNG of 64 levels of each component
# in every combination tagged with each, a PNG of every color level at every alpha, and 4000 x 3000
# pictures larger than the window; a truncated PNG and JPEG, and a PNG, a
# HEIC and an AVIF whose headers claim 20000 x 20000 pixels, which are
# refused.
convert=convert-im6.q16
cp /usr/share/color/icc/colord/AdobeRGB1998.icc "$work/adobe.icc" || setup_failed "colord-data's Adobe RGB profile"
# A Display P3 profile, as prepare's own tests make it (no Debian package
# holds one): ICC v2, the P3 primaries adapted to D50, the sRGB tone curve.
/usr/bin/python3 -c 'import struct, sys
fixed = lambda *values: b"".join(struct.pack(">i", round(v * 65536)) for v in values)
desc = b"desc" + bytes(4) + struct.pack(">I", 11) + b"Display P3\0" + bytes(78)
xyz = [b"XYZ " + bytes(4) + fixed(*v) for v in ((0.9642, 1.0, 0.8249), (0.5151, 0.2412, -0.0011),
                                                (0.2920, 0.6922, 0.0419), (0.1571, 0.0666, 0.7841))]
curve = b"para" + bytes(4) + struct.pack(">I", 3 << 16) + fixed(2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045)
body, table, start = b"", [], 128 + 4 + 8 * 12
for name, element in zip(["desc", "wtpt", "rXYZ", "gXYZ", "bXYZ"], [desc] + xyz):
    table.append((name, start + len(body), len(element)))
    body += element + bytes(-len(element) % 4)
table += [(name, start + len(body), len(curve)) for name in ("rTRC", "gTRC", "bTRC")]
body += curve
header = (struct.pack(">I", start + len(body)) + bytes(4) + struct.pack(">I", 0x02100000) + b"mntrRGB XYZ "
          + bytes(12) + b"acsp" + bytes(28) + fixed(0.9642, 1.0, 0.8249) + bytes(48))
tags = struct.pack(">I", len(table)) + b"".join(n.encode() + struct.pack(">II", at, size) for n, at, size in table)
open(sys.argv[1], "wb").write(header + tags + body)' "$work/p3.icc" || setup_failed "writing p3.icc failed"
(cd "$work" &&
    $convert -seed 7 -size 211x97 plasma: \( -size 97x211 gradient:white-black -rotate 90 \) \
        -alpha off -compose CopyOpacity -composite PNG32:alpha.png &&
    $convert photo.bmp -quality 85 photo.jpg &&
    $convert noise.bmp -quality 90 noise.jpg &&
    $convert -seed 3 -size 123x45 plasma: -colors 200 plasma.gif &&
    head -c 600 alpha.png >truncated.png && head -c 4000 photo.jpg >truncated.jpg &&
    $convert photo.bmp photo.png &&
    cwebp -quiet -lossless photo.png -o lossless.webp &&
    cwebp -quiet -q 80 photo.png -o photo.webp &&
    heif-enc -q 80 -o photo.heic photo.png >/dev/null && heif-enc -A -q 80 -p chroma=444 -o photo.avif photo.png >/dev/null &&
    for turn in 3 5 6 8; do
        $convert photo.bmp -quality 90 turned$turn.jpg &&
            exiftool -q -overwrite_original -Orientation#=$turn turned$turn.jpg || exit 1
    done &&
    $convert big.bmp big.png && $convert big.bmp -quality 90 big.jpg &&
    /usr/bin/python3 -c 'import numpy as np; from PIL import Image
steps = np.linspace(0, 255, 64).round().astype(np.uint8)
rgb = np.stack(np.meshgrid(steps, steps, steps, indexing="ij"), -1).reshape(512, 512, 3)
Image.fromarray(rgb, "RGB").save("grid.png")' &&
    for profile in adobe p3; do
        $convert photo.bmp -profile $profile.icc $profile.png && $convert grid.png -profile $profile.icc $profile-grid.png &&
            $convert photo.bmp -profile $profile.icc -quality 90 $profile.jpg || exit 1
    done &&
    /usr/bin/python3 -c 'import numpy as np; from PIL import Image
levels = np.arange(256, dtype=np.uint8)
rgba = np.zeros((256, 256, 4), np.uint8)
rgba[..., 0] = levels[None, :]; rgba[..., 1] = 255 - levels[None, :]; rgba[..., 2] = 77; rgba[..., 3] = levels[:, None]
Image.fromarray(rgba, "RGBA").save("levels.png")' &&
    /usr/bin/python3 -c 'import struct, zlib
chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
row = b"\0" + b"\0" * 3 * 20000
idat = zlib.compressobj(9)
body = b"".join(idat.compress(row) for _ in range(2000)) + idat.flush()
open("huge.png", "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 20000, 20000, 8, 2, 0, 0, 0))
    + chunk(b"IDAT", body) + chunk(b"IEND", b""))' &&
    /usr/bin/python3 -c 'import struct, sys
for name in sys.argv[1:]:
    data = bytearray(open(name, "rb").read())
    at = data.find(b"ispe")
    while at >= 0:
        data[at + 8:at + 16] = struct.pack(">II", 20000, 20000)
        at = data.find(b"ispe", at + 4)
    open("huge." + name.split(".")[1], "wb").write(data)' photo.heic photo.avif) ||
    setup_failed "the encoders could not write the pictures"



# A free loopback port, then the site served on it.
port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
/usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$web_build/site" "$port" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
    /usr/bin/python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1])' \
        "http://127.0.0.1:$port/" 2>/dev/null && break
    sleep 0.1
done

shot=()
[ "${UPDATE_SCREENSHOT:-}" = 1 ] && shot=("$root/docs") && mkdir -p "$root/docs"
# Each script ends with its "N passed, N failed"; the run's counts are their sums.
total() { tail -1 "$work/$1.log" | awk -v at="$2" '$2 == "passed," { print $at } $2 != "passed," { print 0 }'; }
NODE_PATH="$node_dir/node_modules" node "$here/browser_test.js" "http://127.0.0.1:$port/" "$work" \
    "$batch" "$root/tests/windows/check_screen.py" "${shot[@]}" | tee "$work/browser.log"
NODE_PATH="$node_dir/node_modules" node "$here/drive_test.js" "http://127.0.0.1:$port/" "$web_build/site" "$work" \
    "$batch" | tee "$work/drive.log"
passed=$(($(total browser 1) + $(total drive 1)))
failed=$(($(total browser 3) + $(total drive 3)))
[ "$(total browser 1)" -gt 0 ] && [ "$(total drive 1)" -gt 0 ] || fail "a browser script ended without its counts"
finish
