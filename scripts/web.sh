#!/usr/bin/env bash
# The workbench in the browser: installs what is missing, builds the static
# site into build-web/site/ and serves it on http://127.0.0.1:8080/ (PORT
# changes the port; loopback only).
#
#   scripts/web.sh [--build-only]
#
# WEB_BUILD names another build folder (the site goes to WEB_BUILD/site).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/packages.sh"
need_packages "${WEB_PACKAGES[@]}"

build="${WEB_BUILD:-$root/build-web}"
# Debian's emscripten finds its JavaScript modules (acorn, ...) only here.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCOLOROP_TESTS=OFF -DCOLOROP_BENCH=OFF >/dev/null
cmake --build "$build" --target colorop -j "${JOBS:-$(nproc)}"

site="$build/site"
rm -rf "$site"
mkdir -p "$site"
cp "$root"/platform/web/site/* "$site/"
cp "$build/app/colorop.js" "$build/app/colorop.wasm" "$site/"
echo "Site built in $site"

[ "${1:-}" = "--build-only" ] && exit 0
port="${PORT:-8080}"
echo "Serving on http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
