#!/usr/bin/env bash
# The browser edition's speed and size: the 24-megapixel photo's Open,
# Invert, Color to Grayscale and True to 256 in headless chromium against
# the native build's stages for the same work (Google Benchmark, all cores
# and one core), how soon the page is usable, and the size of the .wasm
# and .js, plain and gzip. A measurement, not a test: it asserts nothing.
#
#   bench/web/run.sh [RUNS]        (default 5)
#
# BUILD_DIR is the native build (default build-release), WEB_BUILD the
# site's (default build-web).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
runs="${1:-5}"
source "$root/scripts/packages.sh"
need_packages "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}" chromium nodejs util-linux
command -v npm >/dev/null || need_packages npm

build="${BUILD_DIR:-$root/build-release}"
web_build="${WEB_BUILD:-$root/build-web}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOLOROP_TESTS=OFF -DCOLOROP_BENCH=ON >/dev/null
cmake --build "$build" --target colorop-sample operations_bench device_bitmap_bench >/dev/null
WEB_BUILD="$web_build" "$root/scripts/web.sh" --build-only >/dev/null
node_dir="$web_build/node"
[ -f "$node_dir/node_modules/puppeteer-core/package.json" ] ||
    (mkdir -p "$node_dir" && cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund \
        --loglevel=error puppeteer-core@24 >/dev/null)

work="$(mktemp -d "${TMPDIR:-/tmp}/colorop-web-bench.XXXXXX")"
server_pid=""
trap '[ -n "$server_pid" ] && kill "$server_pid"; rm -rf "$work"' EXIT
"$build/tools/colorop-sample" "$work/photo.bmp" 6000 4000

echo "== Size of the site's program"
for file in colorop.wasm colorop.js page.js; do
    printf '%-14s %9d bytes, gzip -9 %8d bytes\n' "$file" "$(stat -c %s "$web_build/site/$file")" \
        "$(gzip -9c "$web_build/site/$file" | wc -c)"
done

echo "== Native stages, 24-megapixel photo (all cores, then one core)"
filter='^(Load|Write|Invert|Gray|TrueTo256)/photo/'
for cores in all one; do
    pin=()
    [ "$cores" = one ] && pin=(taskset -c 0)
    echo "-- $cores"
    "${pin[@]}" "$build/bench/operations_bench" --benchmark_filter="$filter" --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true 2>/dev/null | grep median
    "${pin[@]}" "$build/bench/device_bitmap_bench" --benchmark_filter='photo' --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true 2>/dev/null | grep median
done

echo "== In chromium (the whole command, $runs runs)"
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 -m http.server --bind 127.0.0.1 --directory "$web_build/site" "$port" >"$work/server.log" 2>&1 &
server_pid=$!
sleep 0.5
NODE_PATH="$node_dir/node_modules" node "$root/bench/web/browser_bench.js" "http://127.0.0.1:$port/" \
    "$work/photo.bmp" "$runs" "$work/profile"
