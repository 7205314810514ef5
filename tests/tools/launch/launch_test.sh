#!/bin/sh
# The desktop menu's launcher where it cannot start and no display is named:
# one line on standard error (the desktop's log) naming the folder and why,
# status 1, and nothing started.
#   launch_test.sh COLOROP_LAUNCH
launcher="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
echo "not a folder" >"$home/Color Operation"
err="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" "$launcher" 2>&1 >/dev/null)"
status=$?
expected="colorop-launch: \"$home/Color Operation\" is a file, not a folder. Move it away to have the folder made."
[ "$status" -eq 1 ] && [ "$err" = "$expected" ] && exit 0
echo "status $status, stderr: $err"
exit 1
