#!/usr/bin/env bash
# Installs what is missing, builds the workbench and starts it in drive-c/,
# the folder that stands for drive c: (seeded with a sample test.bmp), with
# this script's arguments (--inspector opens the inspector at start).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/packages.sh"
need_packages "${BUILD_PACKAGES[@]}"

build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOLOROP_TESTS=OFF -DCOLOROP_BENCH=OFF
cmake --build "$build" --target colorop colorop-sample

drive="$root/drive-c"
mkdir -p "$drive"
[ -f "$drive/test.bmp" ] || "$build/tools/colorop-sample" "$drive/test.bmp"
cd "$drive"
# A chosen Qt platform (offscreen, vnc, ...) needs no display server.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
    echo "colorop: no display to show the window on (DISPLAY is not set)." >&2
    exit 1
fi
exec "$build/app/colorop" "$@"
