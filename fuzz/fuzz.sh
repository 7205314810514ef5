#!/usr/bin/env bash
# Builds the fuzz targets with clang, replays the inputs kept in
# fuzz/regressions/TARGET/ through each target, then fuzzes every target at
# once for SECONDS, the machine's cores split among them. Each target starts
# from its seeds in fuzz/seeds/TARGET/ (and, for the targets that read BMP
# files, from CORPUS_DIR) and from what earlier runs in the same build folder
# found. Exits non-zero on any finding (crash, sanitizer report, failed check,
# timeout or memory limit), naming the target and the input that caused it.
#
#   fuzz/fuzz.sh CORPUS_DIR [SECONDS]     (build folder: $COLOROP_FUZZ_BUILD,
#                                         default build-fuzz in the repository;
#                                         cores: $COLOROP_FUZZ_CORES, default all;
#                                         build jobs: $JOBS, default all cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="${1:?usage: fuzz/fuzz.sh CORPUS_DIR [SECONDS]}"
seconds="${2:-60}"
build="${COLOROP_FUZZ_BUILD:-$root/build-fuzz}"
[ -d "$corpus" ] || { echo "fuzz: no corpus folder $corpus" >&2; exit 2; }

source "$root/scripts/lib/packages.sh"
need_packages cmake ninja-build clang-14 libclang-rt-14-dev libvips-dev

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"

# One line per target: its name, "bmp" when it reads BMP files, its flags.
names=() kinds=() flags=()
while read -r name kind rest; do
    names+=("$name") kinds+=("$kind") flags+=("$rest")
done <"$build/fuzz_targets.txt"

# The system libraries' own leaks that we cannot mend are named there; ours
# are still findings.
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# A run that takes this long is a finding too: no input may hang the program.
limits=(-timeout=15 -rss_limit_mb=2048)

replayed=0
for i in "${!names[@]}"; do
    name="${names[$i]}"
    shopt -s nullglob
    inputs=("$root/fuzz/regressions/$name"/*)
    shopt -u nullglob
    [ "${#inputs[@]}" -gt 0 ] || continue
    "$build/${name}_fuzzer" "${limits[@]}" "${inputs[@]}" >"$build/$name-regressions.log" 2>&1 || {
        cat "$build/$name-regressions.log" >&2
        echo "fuzz: $name: a regression input fails again" >&2
        exit 1
    }
    replayed=$((replayed + ${#inputs[@]}))
done
echo "fuzz: $replayed regression inputs replayed"

# Every target gets an equal share of the cores (at least one), the
# remainder going to the first ones listed.
cores="${COLOROP_FUZZ_CORES:-$(nproc)}"
count="${#names[@]}"
share=$((cores / count)) extra=$((cores % count))
[ "$share" -gt 0 ] || { share=1 extra=0; }

pids=() workers_of=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
start="$(date +%s)"
for i in "${!names[@]}"; do
    name="${names[$i]}"
    workers=$((share + (i < extra ? 1 : 0)))
    # New inputs go to a folder of the build, so that seeds and corpus are
    # only read; fuzz/keep_seeds.sh merges it into the seeds.
    work="$build/corpus/$name"
    artifacts="$build/artifacts/$name"
    mkdir -p "$work" "$artifacts"
    inputs=("$work")
    [ -d "$root/fuzz/seeds/$name" ] && inputs+=("$root/fuzz/seeds/$name")
    [ "${kinds[$i]}" = bmp ] && inputs+=("$corpus")
    # -fork runs the workers as child processes; by default it would go on
    # past timeouts and memory limits.
    # shellcheck disable=SC2086  # the target's flags are words
    "$build/${name}_fuzzer" -fork="$workers" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
        "${limits[@]}" ${flags[$i]} -max_total_time="$seconds" -artifact_prefix="$artifacts/" \
        "${inputs[@]}" >"$build/$name.log" 2>&1 &
    pids+=($!) workers_of+=("$workers")
done

status=0 total=0
for i in "${!names[@]}"; do
    name="${names[$i]}"
    log="$build/$name.log"
    code=0
    wait "${pids[$i]}" || code=$?
    # The parent's last progress line holds the total of its workers.
    executed="$(sed -n 's/^#\([0-9]*\):.*/\1/p' "$log" | tail -1)"
    executed="${executed:-0}"
    total=$((total + executed))
    if [ "$code" -ne 0 ]; then
        grep -E 'ERROR|SUMMARY|runtime error|Test unit written|artifact' "$log" >&2 || tail -40 "$log" >&2
        echo "fuzz: $name: finding after $executed inputs; log $log, input in $build/artifacts/$name/" >&2
        status=1
    else
        echo "fuzz: $name: $executed inputs, ${workers_of[$i]} workers"
    fi
done
elapsed=$(($(date +%s) - start))
[ "$status" -eq 0 ] || exit 1
echo "fuzz: $total inputs tried in $elapsed s, no finding"
