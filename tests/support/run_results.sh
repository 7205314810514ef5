# Sourced by the test scripts that are not ctest: counting checks, the
# closing line "N passed, N failed" that CI reads, and the Linux build's
# tools they compare with.

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "PASS: $*"; }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }
finish() {
    echo "$passed passed, $failed failed"
    exit $((failed > 0))
}
# A broken setup fails the whole run at once.
setup_failed() { fail "setup: $*"; finish; }

# colorop-batch and colorop-sample of the Linux build in $1, as $batch and
# $sample.
need_linux_tools() {
    batch="$1/tools/colorop-batch"
    sample="$1/tools/colorop-sample"
    local tool
    for tool in "$batch" "$sample"; do
        [ -x "$tool" ] || setup_failed "$tool is missing: build the Linux tree first"
    done
}
