#!/usr/bin/env bash
# Installs what is missing, builds from scratch and runs every test. JOBS
# caps the parallel jobs of every build, test run and the fuzzing (default:
# all cores).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/packages.sh"
need_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" locales clang-format-14

# Every C++ file in the style of .clang-format.
(cd "$root" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run -Werror)
# A decimal-comma locale, to show that the ratio's decimal point is "." whatever the locale.
# Listed in locale.gen, so that a later upgrade of the C library, which makes
# the locales again from that list, keeps it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    $sudo locale-gen
fi

jobs="${JOBS:-$(nproc)}"
# suite BUILD_DIR CMAKE_OPTION...: a build from scratch, warnings as errors,
# and every ctest test in it.
suite() {
    local build="$1"
    shift
    rm -rf "$build"
    cmake -S "$root" -B "$build" -G Ninja -DCOLOROP_WERROR=ON "$@"
    cmake --build "$build" -j "$jobs"
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
}
build="$root/build-test"
suite "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The suite again as a Release build (-O3), which the packages are made as and
# whose optimizer warns of more.
suite "$root/build-test-release" -DCMAKE_BUILD_TYPE=Release -DCOLOROP_BENCH=OFF

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a minute of fuzzing from the real BMP corpus.
"$root/scripts/sanitize.sh"
JOBS="$jobs" COLOROP_FUZZ_CORES="${COLOROP_FUZZ_CORES:-$jobs}" "$root/fuzz/fuzz.sh" "$root/tests/corpus" 60

# The same application as a 32-bit Windows program, under wine.
"$root/tests/windows/wine_test.sh" "$build"

# The browser edition in headless chromium, its files against colorop-batch's.
"$root/tests/web/browser_test.sh" "$build"

# The packages from the builds above: the Debian package made, checked,
# installed for real and removed again, the Windows and browser zips checked.
"$root/tests/package/package_test.sh" "$build"
