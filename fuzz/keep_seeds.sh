#!/usr/bin/env bash
# Merges what fuzz/fuzz.sh found (in the build folder's corpus/TARGET/) into
# the kept seeds, fuzz/seeds/TARGET/: libFuzzer's -merge=1 keeps the fewest
# inputs that reach every edge the seeds, the new inputs and, for the targets
# that read BMP files, CORPUS_DIR reach. Edges only (-use_counters=0): the
# hit-count buckets as well would keep some five times as many inputs, and a
# run's own corpus in the build folder keeps those anyway. Commit the result,
# so that the next runs start from there.
#
#   fuzz/keep_seeds.sh CORPUS_DIR        (after fuzz/fuzz.sh, same build folder)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="${1:?usage: fuzz/keep_seeds.sh CORPUS_DIR}"
build="${COLOROP_FUZZ_BUILD:-$root/build-fuzz}"
[ -f "$build/fuzz_targets.txt" ] || { echo "fuzz: run fuzz/fuzz.sh first" >&2; exit 2; }

while read -r name kind rest; do
    seeds="$root/fuzz/seeds/$name"
    merged="$(mktemp -d)"
    inputs=()
    for dir in "$seeds" "$build/corpus/$name"; do [ -d "$dir" ] && inputs+=("$dir"); done
    [ "$kind" = bmp ] && inputs+=("$corpus")
    # shellcheck disable=SC2086  # the target's flags are words
    "$build/${name}_fuzzer" -merge=1 -use_counters=0 -timeout=15 -rss_limit_mb=2048 $rest "$merged" "${inputs[@]}" \
        >"$build/$name-merge.log" 2>&1 ||
        { tail -20 "$build/$name-merge.log" >&2; rm -rf "$merged"; exit 1; }
    rm -rf "$seeds"
    mkdir -p "$seeds"
    cp "$merged"/* "$seeds"/ 2>/dev/null || true
    rm -rf "$merged"
    echo "fuzz: $name: $(find "$seeds" -type f | wc -l) seeds, $(du -sk "$seeds" | cut -f1) KiB"
done <"$build/fuzz_targets.txt"
