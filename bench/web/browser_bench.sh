#!/usr/bin/env bash
# The browser edition's speed and size: the 24-megapixel photo's Open,
# Invert, Color to Grayscale and True to 256, and its gray twin's
# (colorop-batch gray) Open, Histogram Equalization and Contrast Stretching,
# in headless chromium (until
# painted, until the program waits again, the longest task) against the
# native build's stages for the same work (Google Benchmark, all cores and
# one core) and Open and Invert in the native window (window_bench), how
# soon the page is usable, and the size of the .wasm
# and .js, plain and gzip; drive c:'s time to store a 36 MB result, and how
# soon a page is usable with 280 MB stored (drive_bench.js); a 12-megapixel
# JPEG put and made to fit the window, drop to stored (put_bench.js). Then the same
# cores one by one (core_timings.cpp), built natively and to WebAssembly:
# the loader, the device bitmap's decode, Invert, Color to Grayscale and True
# to 256, cold and warm, in chromium beside native on one core. A
# measurement, not a test: it asserts nothing.
#
#   bench/web/browser_bench.sh [RUNS]        (default 5)
#
# BUILD_DIR is the native build (default build-release), WEB_BUILD the
# site's (default build-web), WEB_BENCH_BUILD the WebAssembly build of
# core_timings (default build-web-bench; the site is not built there);
# JOBS the builds' parallel jobs (default 6).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
runs="${1:-5}"
source "$root/scripts/lib/packages.sh"
need_packages "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}" chromium nodejs util-linux imagemagick

build="${BUILD_DIR:-$root/build-release}"
web_build="${WEB_BUILD:-$root/build-web}"
web_bench_build="${WEB_BENCH_BUILD:-$root/build-web-bench}"
jobs="${JOBS:-6}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOLOROP_TESTS=OFF -DCOLOROP_BENCH=ON >/dev/null
cmake --build "$build" --target colorop-sample colorop-batch operations_bench device_bitmap_bench core_timings window_bench \
    -j "$jobs" >/dev/null
JOBS="$jobs" WEB_BUILD="$web_build" "$root/scripts/web.sh" --build-only >/dev/null
# Debian's emscripten finds its JavaScript modules (acorn, ...) only here.
NODE_PATH=/usr/share/nodejs emcmake cmake -S "$root" -B "$web_bench_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCOLOROP_TESTS=OFF -DCOLOROP_BENCH=ON >/dev/null
NODE_PATH=/usr/share/nodejs cmake --build "$web_bench_build" --target core_timings -j "$jobs" >/dev/null
node_dir="$web_build/node"
need_puppeteer "$node_dir"

work="$(mktemp -d "${TMPDIR:-/tmp}/colorop-web-bench.XXXXXX")"
server_pid=""
trap '[ -n "$server_pid" ] && kill "$server_pid"; rm -rf "$work"' EXIT
"$build/tools/colorop-sample" "$work/photo.bmp" 6000 4000
"$build/tools/colorop-batch" gray "$work/photo.bmp" "$work/gray.bmp"

echo "== $(uptime | sed 's/.*load/load/') on $(nproc) cores"
echo "== Size of the site's program"
size_of() { printf '%-14s %9d bytes, gzip -9 %8d bytes\n' "$1" "$(cat "${@:2}" | wc -c)" "$(cat "${@:2}" | gzip -9c | wc -c)"; }
size_of colorop.wasm "$web_build/site/colorop.wasm"
size_of colorop.js "$web_build/site/colorop.js"
size_of "page scripts" $(ls "$web_build"/site/*.js | grep -v '/colorop.js$' | grep -v '/libheif.js$')
size_of "libheif.js" "$web_build/site/libheif.js"  # loaded only when a HEIC is put

echo "== Native stages, 24-megapixel photo (all cores, then one core)"
filter='^(Load|Write|Invert|Gray|TrueTo256)/photo/'
for cores in all one; do
    pin=()
    [ "$cores" = one ] && pin=(taskset -c 0)
    echo "-- $cores"
    "${pin[@]}" "$build/bench/operations_bench" --benchmark_filter="$filter" --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true 2>/dev/null | grep median | tee -a "$work/native-$cores.txt"
    "${pin[@]}" "$build/bench/device_bitmap_bench" --benchmark_filter='photo' --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true 2>/dev/null | grep median | tee -a "$work/native-$cores.txt"
done

echo "== In chromium (the whole command, $runs runs)"
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 -m http.server --bind 127.0.0.1 --directory "$web_build/site" "$port" >"$work/server.log" 2>&1 &
server_pid=$!
sleep 0.5
NODE_PATH="$node_dir/node_modules" node "$root/bench/web/browser_bench.js" "http://127.0.0.1:$port/" \
    "$work/photo.bmp" "$runs" "$work/profile" "$work/gray.bmp" | tee "$work/chromium.txt"
echo "== The native window's Open and Invert of the same size (window_bench: Qt offscreen, until painted)"
"$build/bench/window_bench" --benchmark_filter='/6000/4000' --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep median | tee "$work/window.txt"
awk -v window="$work/window.txt" '
    BEGIN {
        while ((getline line < window) > 0) {
            split(line, f, " "); split(f[1], name, "/"); sub("BM_", "", name[1]); native[name[1]] = f[2]
        }
    }
    ($1 == "Open" || $1 == "Invert") && $1 in native {
        printf "%-7s chromium %5.0f ms until painted, native window %5.1f ms: %.1fx; longest task %.0f ms\n",
            $1, $2, native[$1], $2 / native[$1], $4
    }
    /^Open, [0-9]+ s idle first/ && "Open" in native {
        printf "Open    chromium %5.0f ms until painted, native window %5.1f ms: %.1fx; longest task %.0f ms (%s %s idle first)\n",
            $6, native["Open"], $6 / native["Open"], $8, $2, $3
    }' "$work/chromium.txt"
echo "== Drive c: storing a 36 MB result; a fresh page with 280 MB stored ($runs runs)"
"$build/tools/colorop-sample" "$work/twelve.bmp" 4000 3000
"$build/tools/colorop-sample" "$work/forty.bmp" 8000 5000
NODE_PATH="$node_dir/node_modules" node "$root/bench/web/drive_bench.js" "http://127.0.0.1:$port/" \
    "$work/twelve.bmp" "$work/forty.bmp" "$runs" "$work/profile-drive"
echo "== A 12-megapixel JPEG put on the page and made to fit the window ($runs runs)"
convert-im6.q16 "$work/twelve.bmp" -quality 90 "$work/twelve.jpg"
NODE_PATH="$node_dir/node_modules" node "$root/bench/web/put_bench.js" "http://127.0.0.1:$port/" \
    "$work/twelve.jpg" "$runs" "$work/profile-put"
rm -f "$work/twelve.bmp" "$work/forty.bmp" "$work/twelve.jpg"
kill "$server_pid"
server_pid=""

core_runs=$((runs < 3 ? 3 : runs))
echo "== The same cores one by one ($core_runs runs each: cold is the first, warm the median of the others)"
echo "-- native, one core (taskset -c 0)"
taskset -c 0 "$build/bench/web/core_timings" "$work/photo.bmp" "$core_runs" | tee "$work/core-native.txt"
echo "-- WebAssembly in headless chromium"
mkdir -p "$work/core"
cp "$root/bench/web/core_timings.html" "$web_bench_build/bench/web/core_timings.js" \
    "$web_bench_build/bench/web/core_timings.wasm" "$work/core/"
ln "$work/photo.bmp" "$work/core/photo.bmp"
python3 -m http.server --bind 127.0.0.1 --directory "$work/core" "$port" >"$work/server.log" 2>&1 &
server_pid=$!
sleep 0.5
NODE_PATH="$node_dir/node_modules" node "$root/bench/web/core_timings_browser.js" "http://127.0.0.1:$port/" \
    "$core_runs" "$work/profile-core" | tee "$work/core-wasm.txt"

echo "-- chromium against native one core, ms (ratio: chromium / native)"
# Google Benchmark's one-core median of the same stage (operations_bench,
# device_bitmap_bench), beside the same program's native times.
awk -v gb="$work/native-one.txt" -v native="$work/core-native.txt" '
    BEGIN {
        split("Load/photo BM_DeviceBitmap/photo Invert/photo Gray/photo TrueTo256/photo", names, " ")
        split("Load DeviceBitmap Invert Gray TrueTo256", stages, " ")
        for (i in names) benchmark[names[i]] = stages[i]
        while ((getline line < gb) > 0) {
            split(line, f, " "); sub("/real_time_median", "", f[1])
            if (f[1] in benchmark) gbMs[benchmark[f[1]]] = f[2]
        }
        while ((getline line < native) > 0) { split(line, f, " "); cold[f[1]] = f[2]; warm[f[1]] = f[3] }
        printf "%-13s %19s %19s %9s %13s %13s\n", "stage", "chromium cold/warm", "native cold/warm", "GB median",
            "ratio cold", "ratio warm"
    }
    {
        printf "%-13s %9.1f %9.1f %9.1f %9.1f %9.1f %13.2f %6.2f (GB %.2f)\n", $1, $2, $3, cold[$1], warm[$1], gbMs[$1],
            $2 / cold[$1], $3 / warm[$1], $3 / gbMs[$1]
    }' "$work/core-wasm.txt"
