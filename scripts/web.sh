#!/usr/bin/env bash
# The workbench in the browser: installs what is missing, builds the static
# site into build-web/site/ and serves it on http://127.0.0.1:8080/ (PORT
# changes the port; loopback only).
#
#   scripts/web.sh [--build-only]
#
# WEB_BUILD names another build folder (the site goes to WEB_BUILD/site);
# COLOROP_WERROR=ON makes warnings errors, as the tests build it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/packages.sh"
need_packages "${WEB_PACKAGES[@]}"

build="${WEB_BUILD:-$root/build-web}"
# Debian's emscripten finds its JavaScript modules (acorn, ...) only here.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCOLOROP_TESTS=OFF -DCOLOROP_BENCH=OFF -DCOLOROP_WERROR="${COLOROP_WERROR:-OFF}" >/dev/null
cmake --build "$build" --target colorop -j "${JOBS:-$(nproc)}"

site="$build/site"
rm -rf "$site"
mkdir -p "$site"
# The Win32 subset's page scripts and the application's, in one folder: a
# name in both would be one file overwriting the other.
dupes="$(ls "$root/platform/web/site" "$root/app/web/site" | sort | uniq -d | grep . || true)"
[ -z "$dupes" ] || { echo "in both platform/web/site and app/web/site: $dupes" >&2; exit 1; }
cp "$root"/platform/web/site/* "$root"/app/web/site/* "$site/"
cp "$build/app/colorop.js" "$build/app/colorop.wasm" "$site/"
# HEIC, which the browser does not read itself: libheif built for
# WebAssembly, from the npm registry, as one ES module with the WebAssembly
# inside (no threads: a static host needs no cross-origin isolation), and its
# licence. Loaded only when a HEIC picture is put.
heif="$build/libheif/node_modules/libheif-js"
if [ ! -f "$heif/libheif-wasm/libheif-bundle.mjs" ]; then
    command -v npm >/dev/null || need_packages npm
    mkdir -p "$build/libheif"
    (cd "$build/libheif" && npm install --no-audit --no-fund --loglevel=error libheif-js@1.23.2 >/dev/null)
fi
cp "$heif/libheif-wasm/libheif-bundle.mjs" "$site/libheif.js"
cp "$heif/libheif-wasm/LICENSE" "$site/libheif-LICENSE.txt"
# The .deb's icon, the SVG and PNGs of it at the sizes an installed web app
# asks for.
icon="$root/packaging/org.colorop.workbench.svg"
cp "$icon" "$site/icon.svg"
for size in 192 512; do
    rsvg-convert -w "$size" -h "$size" -o "$site/icon-$size.png" "$icon"
done
# The service worker caches the site's files under a digest of them all: a
# site that changes in any byte is a new version for the browsers that have
# the old one.
files=($(cd "$site" && ls | grep -vx service_worker.js))
digest="$(cd "$site" && sha256sum "${files[@]}" | sha256sum | cut -c1-16)"
list="$(printf '"%s", ' "${files[@]}")"
sed -i "s|^const SITE = .*|const SITE = { version: '$digest', files: [${list%, }] };|" "$site/service_worker.js"
grep -q "version: '$digest'" "$site/service_worker.js" || { echo "service_worker.js: no SITE line" >&2; exit 1; }
echo "Site built in $site"

[ "${1:-}" = "--build-only" ] && exit 0
port="${PORT:-8080}"
echo "Serving on http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
