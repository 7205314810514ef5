#!/usr/bin/env bash
# Installs what is missing and writes the packages into dist/:
#   colorop_VERSION_ARCH.deb    the workbench and colorop-batch for Debian
#   colorop-VERSION-win32.zip   the 32-bit Windows program
#   colorop-VERSION-web.zip     the browser edition: a static site for any host
#
#   scripts/package.sh [LINUX_BUILD_DIR [WINDOWS_BUILD_DIR [WEB_BUILD_DIR]]]
#
# Build folders that exist are reused with their build type and options (the
# test command passes its own), the Linux one set to install under /usr;
# missing ones are made as Release builds, by default build-package/,
# build-package/win32/ and build-package/web/.
# JOBS caps the builds' parallel jobs (default: all cores).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/packages.sh"
need_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${WEB_PACKAGES[@]}"

linux_build="$(realpath -m "${1:-$root/build-package}")"
win_build="$(realpath -m "${2:-$linux_build/win32}")"
web_build="$(realpath -m "${3:-$linux_build/web}")"
dist="$root/dist"
jobs="${JOBS:-$(nproc)}"

# ---- the Debian package -------------------------------------------------------
[ -f "$linux_build/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOLOROP_TESTS=OFF -DCOLOROP_BENCH=OFF
# The desktop entry and the launcher name the places they are installed to.
cmake -S "$root" -B "$linux_build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$linux_build" -j "$jobs"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$linux_build/CMakeCache.txt")"
[ -n "$version" ] || { echo "package.sh: no project version in $linux_build" >&2; exit 1; }
deb="colorop_${version}_$(dpkg --print-architecture).deb"

mkdir -p "$dist"
rm -rf "$linux_build/deb"
(cd "$linux_build" && cpack -G DEB -B "$linux_build/deb")
mv "$linux_build/deb/$deb" "$dist/$deb"
echo "Wrote dist/$deb"

# ---- the Windows zip ------------------------------------------------------------
[ -f "$win_build/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$win_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
        -DCMAKE_BUILD_TYPE=Release
cmake --build "$win_build" -j "$jobs" --target colorop

zip="colorop-$version-win32.zip"
stage="$win_build/zip/colorop-$version-win32"
rm -rf "$win_build/zip"
mkdir -p "$stage"
i686-w64-mingw32-strip -o "$stage/colorop.exe" "$win_build/app/colorop.exe"
# CRLF line ends, for Notepad.
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' "$root/packaging/windows-readme.txt" >"$stage/README.txt"
rm -f "$dist/$zip"
(cd "$win_build/zip" && cmake -E tar cf "$dist/$zip" --format=zip "colorop-$version-win32")
echo "Wrote dist/$zip"

# ---- the browser edition's zip ----------------------------------------------------
WEB_BUILD="$web_build" JOBS="$jobs" "$root/scripts/web.sh" --build-only
web_zip="colorop-$version-web.zip"
stage="$web_build/zip/colorop-$version-web"
rm -rf "$web_build/zip"
mkdir -p "$stage"
cp "$web_build"/site/* "$stage/"
sed -e "s/@VERSION@/$version/" "$root/packaging/web-readme.txt" >"$stage/README.txt"
rm -f "$dist/$web_zip"
(cd "$web_build/zip" && cmake -E tar cf "$dist/$web_zip" --format=zip "colorop-$version-web")
echo "Wrote dist/$web_zip"
