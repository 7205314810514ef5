#!/usr/bin/env bash
# Builds the fuzz target with clang, replays every input kept in
# fuzz/regressions/, then fuzzes for a while seeded from a BMP corpus.
# Exits non-zero on any finding (crash, sanitizer report, failed check,
# timeout or memory limit); the input that caused it is left in the
# artifact folder printed.
#
#   fuzz/run.sh CORPUS_DIR [SECONDS]     (build folder: $COLOROP_FUZZ_BUILD,
#                                         default build-fuzz in the repository)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="${1:?usage: fuzz/run.sh CORPUS_DIR [SECONDS]}"
seconds="${2:-60}"
build="${COLOROP_FUZZ_BUILD:-$root/build-fuzz}"
[ -d "$corpus" ] || { echo "fuzz: no corpus folder $corpus" >&2; exit 2; }

source "$root/scripts/packages.sh"
need_packages cmake ninja-build clang-14 libclang-rt-14-dev

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build"
fuzzer="$build/bmp_fuzzer"

# A run that takes this long is a finding too: no input may hang the program.
limits=(-timeout=15 -rss_limit_mb=2048)

regressions=("$root"/fuzz/regressions/*)
"$fuzzer" "${limits[@]}" "${regressions[@]}" 2>"$build/regressions.log" ||
    { cat "$build/regressions.log" >&2; echo "fuzz: a regression input fails again" >&2; exit 1; }
echo "fuzz: ${#regressions[@]} regression inputs replayed"

# New inputs go to a scratch folder first, so that the corpus is only read.
work="$(mktemp -d)"
artifacts="$build/artifacts"
mkdir -p "$artifacts"
status=0
"$fuzzer" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" "$corpus" >"$build/fuzz.log" 2>&1 || status=$?
rm -rf "$work"

executed="$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz.log")"
if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$build/fuzz.log" >&2 || tail -40 "$build/fuzz.log" >&2
    echo "fuzz: finding after ${executed:-?} inputs; log $build/fuzz.log, input in $artifacts/" >&2
    exit 1
fi
echo "fuzz: ${executed} inputs tried in ${seconds} s, no finding"
