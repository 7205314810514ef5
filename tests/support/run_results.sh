# Sourced by the test scripts that are not ctest: counting checks, the
# closing line "N passed, N failed" that CI reads, the Linux build's tools
# they compare with, and the pictures they compare on.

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

# photo.bmp (24 bits, 317 x 223) and gray.bmp (a gray table, 250 x 170) in
# the folder $1, made with $sample. Odd widths, so that rows carry padding:
# 317 x 3 bytes and 250 bytes.
make_test_pictures() {
    "$sample" "$1/photo.bmp" 317 223 && "$sample" "$1/gray.bmp" 250 170 --gray
}

# ramp.bmp in the folder $1: every gray level three times, so that MaxCount
# equals MinCount and every histogram bar is full. Needs python3-pil.
make_ramp() {
    /usr/bin/python3 -c 'import sys; from PIL import Image
ramp = Image.new("L", (256, 3)); ramp.putdata(list(range(256)) * 3); ramp.save(sys.argv[1])' "$1/ramp.bmp"
}
