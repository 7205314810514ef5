#!/bin/sh
# colorop where no display is named or the one named cannot be reached: one
# line and status 1, not Qt's abort;
# a platform that needs no display (the tests' offscreen) still starts.
#   no_display_test.sh COLOROP
program="$1"
failed=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for platform in "" xcb "wayland;xcb" "xcb:foo=1"; do
    cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$platform" "$program" \
        >"$work/out" 2>"$work/err"
    status=$?
    if [ "$status" -ne 1 ] || [ -s "$work/out" ] ||
        [ "$(cat "$work/err")" != "colorop: no display to show the window on" ]; then
        echo "QT_QPA_PLATFORM='$platform': status $status, stdout '$(cat "$work/out")', stderr '$(cat "$work/err")'"
        failed=1
    fi
done
# A display named with no server behind it: Qt's warnings, then the same line.
number=90
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
cd "$work" && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$number" "$program" >"$work/out" 2>"$work/err"
status=$?
if [ "$status" -ne 1 ] || [ -s "$work/out" ] ||
    [ "$(tail -n 1 "$work/err")" != "colorop: no display to show the window on" ]; then
    echo "DISPLAY=:$number without a server: status $status, stderr '$(cat "$work/err")'"
    failed=1
fi
# Still running when timeout ends it (124): the window was made.
cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" \
    timeout 2 "$program" >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 124 ] || { echo "offscreen: status $status, $(cat "$work/err")"; failed=1; }
exit "$failed"
