#!/usr/bin/env bash
# Builds everything from scratch with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the whole test suite there. Every
# report aborts the program that made it, and the run stops at the first
# failing test.
#
#   scripts/sanitize.sh     (build folder: $COLOROP_ASAN_BUILD, default
#                            build-asan in the repository; parallel jobs:
#                            $JOBS, default all cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/packages.sh"
need_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

jobs="${JOBS:-$(nproc)}"
build="${COLOROP_ASAN_BUILD:-$root/build-asan}"
rm -rf "$build"
mkdir -p "$build"

# The D-Bus library that Qt loads on a real X display keeps blocks it never
# frees; it is not ours and not instrumented.
printf 'leak:libdbus-1.so\n' >"$build/lsan.supp"
# Exported before the build too: test discovery runs the test programs.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$build/lsan.supp"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCOLOROP_SANITIZE=ON -DCOLOROP_BENCH=OFF -DCOLOROP_WERROR=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure --stop-on-failure -j "$jobs"
