#!/usr/bin/env bash
# The workbench as a real 32-bit Windows program: cross-built with MinGW-w64,
# run under wine inside an Xvfb display with openbox, and driven through its
# menu and InputBox with xdotool. Every file it writes must be byte for byte
# the Linux build's for the same input and texts, and its main window must
# show the expected picture at the top-left of the client area.
#
#   tests/windows/wine_test.sh LINUX_BUILD_DIR [WINDOWS_BUILD_DIR]
#
# The Linux build provides colorop-sample (the input images) and
# colorop-batch (the reference files). The Windows build goes to
# WINDOWS_BUILD_DIR, by default LINUX_BUILD_DIR/win32, with JOBS parallel
# jobs (default all cores). Installs what is missing with apt-get (the i386
# architecture included). Ends with the line "N passed, N failed" and a
# non-zero status on any failure.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
[ $# -ge 1 ] || { echo "usage: $0 LINUX_BUILD_DIR [WINDOWS_BUILD_DIR]" >&2; exit 2; }
linux_build="$(cd "$1" && pwd)" || exit 2
win_build="${2:-$linux_build/win32}"
python=/usr/bin/python3  # Debian's, which sees python3-pil and python3-numpy

source "$root/tests/support/run_results.sh"

# ---- packages ---------------------------------------------------------------
source "$root/scripts/lib/packages.sh"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# wine32 is an i386 package: wine64 alone cannot run a 32-bit program.
dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
need_packages cmake ninja-build g++-mingw-w64-i686 wine wine64 wine32:i386 xvfb openbox xdotool \
    x11-utils imagemagick python3-pil python3-numpy || setup_failed "installing packages"

# ---- the Windows build ------------------------------------------------------
echo "Building the Windows program in $win_build"
mkdir -p "$win_build"
build_log="$win_build/run-build.log"
cmake -S "$root" -B "$win_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOLOROP_WERROR=ON >"$build_log" 2>&1 &&
    cmake --build "$win_build" -j "${JOBS:-$(nproc)}" >>"$build_log" 2>&1 ||
    { cat "$build_log"; setup_failed "the Windows build failed"; }
exe="$win_build/app/colorop.exe"
[ -f "$exe" ] || setup_failed "$exe was not built"
need_linux_tools "$linux_build"

# ---- X display, window manager and wine prefix, all our own ----------------
work="$(mktemp -d /tmp/colorop-windows.XXXXXX)"
xvfb_pid=""
wm_pid=""
export WINEPREFIX="$work/prefix" WINEARCH=win32 WINEDEBUG=-all
# No prompts to install wine's .NET and HTML engines.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || setup_failed "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
# Without a window manager keyboard focus does not follow wine's windows.
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window || setup_failed "openbox did not start"

echo "Making a 32-bit wine prefix in $WINEPREFIX"
wineboot -i >"$work/wineboot.log" 2>&1 && wineserver -w || setup_failed "wineboot: $(tail -5 "$work/wineboot.log")"
drive_c="$WINEPREFIX/drive_c"
cp "$exe" "$drive_c/colorop.exe"

# ---- input images, of our own making ----------------------------------------
make_test_pictures "$work" || setup_failed "colorop-sample failed"
make_ramp "$work" || setup_failed "writing ramp.bmp failed"

# ---- driving the program ----------------------------------------------------
app_pid=""
window=""
geometry=""     # X Y W H of the main window (menu bar and client area)
menu_height=""  # rows of menu bar above the client area, found by the first picture

# Prints the id of the first window whose title is exactly $1, waiting up to $2 s.
wait_window() {
    local id
    for _ in $(seq $((${2:-10} * 10))); do
        id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

wait_gone() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

window_geometry() {
    xwininfo -id "$1" | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
        END { print x + 0, y + 0, w + 0, h + 0 }'
}

# start_app IMAGE [ARGUMENT...]: the program on a fresh drive c: holding only
# IMAGE as test.bmp, given the arguments.
start_app() {
    rm -f "$drive_c"/*.bmp
    cp "$1" "$drive_c/test.bmp"
    shift
    rm -f "$work/exit-code"
    (cd "$drive_c" && wine colorop.exe "$@" >"$work/wine.log" 2>&1; echo $? >"$work/exit-code") &
    app_pid=$!
    window="$(wait_window "Color Operation" 30)" || return 1
    geometry="$(window_geometry "$window")"
    sleep 0.5  # let the first paint and the window manager settle
}

stop_app() {
    wineserver -k 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
}

# The menu bar titles, at their place in the bar that wine draws (the bar
# has no mnemonics, so a title is clicked; Down then walks the items,
# skipping separators, and Return picks one).
file_menu=16
color_menu=85
# menu TITLE_X DOWNS
menu() {
    xdotool mousemove --window "$window" "$1" 9 click 1
    sleep 0.3
    xdotool key --delay 60 $(printf 'Down %.0s' $(seq "$2")) Return
}
open_image() { menu $file_menu 1; }
exit_app() { menu $file_menu 2; }
declare -A item=([True to 256]=1 [Color to Grayscale]=2 [Invert]=3 [Contrast Stretching...]=4
    [Cliping...]=5 [Thresholding...]=6 [Slicing without Background...]=7
    [Slicing with Background...]=8 [Histogram Display...]=9 [Histogram Equalization]=10)
choose() { menu $color_menu "${item[$1]}"; }

# wait_file PATH: until the file is there and has stopped growing.
wait_file() {
    local size=-1 now
    for _ in $(seq 100); do
        now="$(stat -c %s "$1" 2>/dev/null || echo -1)"
        [ "$now" -gt 0 ] && [ "$now" = "$size" ] && return 0
        size="$now"
        sleep 0.2
    done
    return 1
}

shot=0
screenshot() {
    shot=$((shot + 1))
    last_shot="$work/shot-$shot.png"
    import -window root "$last_shot"
}

# shows NAME EXPECTED.bmp: the main window shows EXPECTED.bmp (the paint may
# lag the file a little, so a few screenshots are tried).
shows() {
    local out
    for _ in 1 2 3 4 5 6; do
        screenshot
        # shellcheck disable=SC2086
        if out="$("$python" "$here/check_screen.py" picture "$last_shot" $geometry "$2" $menu_height 2>&1)"; then
            [ -z "$menu_height" ] && menu_height="$out"
            pass "$1: the window shows $(basename "$2")"
            return 0
        fi
        sleep 0.5
    done
    fail "$1: the window does not show $(basename "$2"): $out (screenshot: $(keep_shot))"
    return 1
}

# Screenshots of failures survive the run; prints where.
keep_shot() {
    local kept="/tmp/colorop-windows-failures/$(basename "$work")-$(basename "$last_shot")"
    mkdir -p /tmp/colorop-windows-failures && cp "$last_shot" "$kept" && echo "$kept"
}

# same_as_linux NAME OP OUTFILE [OPTIONS...]: the Linux build's file for the same
# input and texts, compared with the one the Windows program wrote.
same_as_linux() {
    local name="$1" op="$2" out="$3"
    shift 3
    local reference="$work/linux-$out"
    rm -f "$reference"
    "$batch" "$op" "$drive_c/test.bmp" "$reference" "$@" >"$work/batch.log" 2>&1
    if [ ! -f "$reference" ]; then
        fail "$name: colorop-batch wrote no $out: $(cat "$work/batch.log")"
    elif cmp -s "$drive_c/$out" "$reference"; then
        pass "$name: $out identical to the Linux build's ($(stat -c %s "$reference") bytes)"
        return 0
    else
        fail "$name: $out differs from the Linux build's: $(cmp "$drive_c/$out" "$reference" | head -1)"
    fi
    return 1
}

# run_op NAME COMMAND OP OUTFILE: a command without parameters.
run_op() {
    rm -f "$drive_c/$4"
    choose "$2"
    wait_file "$drive_c/$4" || { fail "$1: the Windows program wrote no $4"; return 1; }
    same_as_linux "$1" "$3" "$4"
    shows "$1" "$drive_c/$4"
}

# type_field TEXT: the focused field's text, selected as focus entered it,
# replaced by TEXT (an empty TEXT deletes it).
type_field() {
    if [ -n "$1" ]; then
        xdotool type --delay 40 -- "$1"
    else
        xdotool key BackSpace
    fi
}

# fill_input_box FIRST SECOND RATIO SCALE KEY: types the four fields in tab
# order and closes with KEY (Return presses OK, Escape cancels, which reads
# the fields all the same).
fill_input_box() {
    wait_window InputBox 10 >/dev/null || return 1
    sleep 0.2
    type_field "$1"
    xdotool key Tab
    type_field "$2"
    xdotool key Tab
    type_field "$3"
    xdotool key Tab
    type_field "$4"
    xdotool key "$5"
    wait_gone InputBox
}

# run_dialog_op NAME COMMAND OP OUTFILE FIRST SECOND RATIO SCALE [KEY]
run_dialog_op() {
    local name="$1 ($5, $6, $7, $8)"
    rm -f "$drive_c/$4"
    choose "$2"
    if ! fill_input_box "$5" "$6" "$7" "$8" "${9:-Return}"; then
        fail "$name: no InputBox to fill"
        return 1
    fi
    wait_file "$drive_c/$4" || { fail "$name: the Windows program wrote no $4"; return 1; }
    same_as_linux "$name" "$3" "$4" --first "$5" --second "$6" --ratio "$7" --scale "$8"
    shows "$name" "$drive_c/$4"
}

# refused NAME COMMAND OUTFILE [DIALOG TEXTS...]: the command shows a warning
# box ("Error Message") and writes nothing.
refused() {
    local name="$1" out="$3"
    rm -f "$drive_c/$out"
    choose "$2"
    if [ $# -gt 3 ] && ! fill_input_box "$4" "$5" "$6" "$7" Return; then
        fail "$name: no InputBox to fill"
        return 1
    fi
    if wait_window "Error Message" 10 >/dev/null; then
        xdotool key Return
        if ! wait_gone "Error Message"; then
            fail "$name: the message box does not close on Return"
            return 1
        fi
        sleep 0.3
        if [ -f "$drive_c/$out" ]; then
            fail "$name: refused, yet $out was written"
        else
            pass "$name: refused with a message box, no $out"
        fi
    else
        fail "$name: no message box"
        return 1
    fi
}

# replaced NAME COMMAND OP OUTFILE: an earlier OUTFILE is replaced whole (it
# takes the new name only once complete, so its first new size is the whole).
replaced() {
    printf 'earlier' >"$drive_c/$4"
    choose "$2"
    for _ in $(seq 100); do
        [ "$(stat -c %s "$drive_c/$4" 2>/dev/null || echo 0)" -gt 7 ] && break
        sleep 0.1
    done
    same_as_linux "$1" "$3" "$4"
}

# onto_folder NAME COMMAND OUTFILE: a folder of the result's name gets a
# message box and is left alone.
onto_folder() {
    rm -f "$drive_c/$3"
    mkdir "$drive_c/$3" && touch "$drive_c/$3/inside"
    refused "$1" "$2" "$3" 2>/dev/null
    if [ -f "$drive_c/$3/inside" ]; then
        pass "$1: the folder $3 is left alone"
    else
        fail "$1: the folder $3 was changed"
    fi
    rm -rf "${drive_c:?}/$3"
}

# no_temporary_files NAME: every result was written whole, under a temporary
# name that is gone.
no_temporary_files() {
    local left
    left="$(cd "$drive_c" && ls -- *.TMP 2>/dev/null)"
    if [ -z "$left" ]; then
        pass "$1: no temporary file is left in drive c:"
    else
        fail "$1: temporary files left in drive c: $left"
    fi
}

# histogram NAME: a histogram window opens with the chart of the loaded
# image's counts as the Linux build counts them; closing it leaves the main
# window's picture as it was.
histogram() {
    local hist out drawn="" counts="$work/counts.txt"
    if ! "$batch" histogram "$drive_c/test.bmp" >"$counts" 2>"$work/batch.log"; then
        fail "$1: colorop-batch histogram failed: $(cat "$work/batch.log")"
        return 1
    fi
    choose "Histogram Display..."
    if ! hist="$(wait_window "Histogram Statistic Window" 10)"; then
        fail "$1: no histogram window"
        return 1
    fi
    sleep 0.5
    for _ in 1 2 3 4; do
        screenshot
        # shellcheck disable=SC2046
        out="$("$python" "$here/check_screen.py" histogram "$last_shot" $(window_geometry "$hist") \
            "$counts" 2>&1)" && { drawn=1; break; }
        sleep 0.5
    done
    if [ -n "$drawn" ]; then
        pass "$1: the histogram window draws the Linux build's counts of test.bmp"
    else
        fail "$1: histogram chart: $out (screenshot: $(keep_shot))"
    fi
    xdotool windowactivate --sync "$hist" key alt+F4
    wait_gone "Histogram Statistic Window" || fail "$1: the histogram window does not close"
}

# exits_cleanly NAME: "Exit" ends the process with exit code 0.
exits_cleanly() {
    exit_app
    for _ in $(seq 100); do [ -f "$work/exit-code" ] && break; sleep 0.1; done
    if [ ! -f "$work/exit-code" ]; then
        fail "$1: still running after Exit"
        stop_app
    elif [ "$(cat "$work/exit-code")" = 0 ]; then
        pass "$1: Exit ends the program with exit code 0"
    else
        fail "$1: Exit ends the program with exit code $(cat "$work/exit-code")"
    fi
    wait "$app_pid" 2>/dev/null
    wineserver -w
}

# ---- the sessions ---------------------------------------------------------
echo "Photo (24 bits per pixel, 317 x 223)"
if start_app "$work/photo.bmp"; then
    open_image
    shows "photo: Open" "$work/photo.bmp"
    run_op "photo: Invert" "Invert" invert invert.bmp
    run_op "photo: Color to Grayscale" "Color to Grayscale" gray gray.bmp
    run_op "photo: True to 256" "True to 256" true256 256.bmp
    refused "photo: Contrast Stretching... (not a 256-entry image)" "Contrast Stretching..." stretch.bmp
    histogram "photo: Histogram Display..."
    shows "photo: after the histogram" "$drive_c/256.bmp"
    no_temporary_files "photo"
    exits_cleanly "photo"
else
    fail "photo: the main window did not appear"
    stop_app
fi

echo "Gray (8 bits per pixel, gray table, 250 x 170)"
if start_app "$work/gray.bmp"; then
    open_image
    shows "gray: Open" "$work/gray.bmp"
    run_op "gray: Invert" "Invert" invert invert.bmp
    replaced "gray: Invert over an earlier invert.bmp" "Invert" invert invert.bmp
    onto_folder "gray: Invert onto a folder named invert.bmp" "Invert" invert.bmp
    run_op "gray: Color to Grayscale" "Color to Grayscale" gray gray.bmp
    refused "gray: True to 256 (not true color)" "True to 256" 256.bmp
    run_dialog_op "gray: Contrast Stretching..." "Contrast Stretching..." stretch stretch.bmp 50 150 2.0 128
    run_dialog_op "gray: Contrast Stretching..." "Contrast Stretching..." stretch stretch.bmp 0 45 0.5 128
    # The ratio's exponent letter d, and a ratio whose single-precision
    # rounding decides the levels.
    run_dialog_op "gray: Contrast Stretching..." "Contrast Stretching..." stretch stretch.bmp 10 90 2.5d0 128
    run_dialog_op "gray: Contrast Stretching..." "Contrast Stretching..." stretch stretch.bmp 0 250 1.0199999 128
    # A negative ratio wraps levels below 0; Escape reads the fields as OK does.
    run_dialog_op "gray: Contrast Stretching..., Escape" "Contrast Stretching..." stretch stretch.bmp \
        " 20" "100x" "-1.5e0" "" Escape
    refused "gray: Contrast Stretching... (ratio too large)" "Contrast Stretching..." stretch.bmp 0 200 1.5 128
    run_dialog_op "gray: Cliping..." "Cliping..." clip cliping.bmp 100 200 2.0 128
    run_dialog_op "gray: Thresholding..." "Thresholding..." threshold threshold.bmp 128 0 2.0 128
    # The dialog reads 79 characters of a field: 000...01 (1), not ...012 (12).
    run_dialog_op "gray: Thresholding..." "Thresholding..." threshold threshold.bmp \
        "$(printf '0%.0s' $(seq 78))12" 0 2.0 128
    run_dialog_op "gray: Slicing without Background..." "Slicing without Background..." slice slice.bmp \
        100 150 2.0 128
    run_dialog_op "gray: Slicing with Background..." "Slicing with Background..." sliceb sliceb.bmp \
        100 150 2.0 128
    run_dialog_op "gray: Histogram Equalization" "Histogram Equalization" equalize equa.bmp 0 0 2.0 16
    histogram "gray: Histogram Display..."
    shows "gray: after the histogram" "$drive_c/equa.bmp"
    # "Open" again reads whatever test.bmp is now.
    cp "$work/ramp.bmp" "$drive_c/test.bmp"
    open_image
    shows "ramp: Open over the gray image" "$work/ramp.bmp"
    histogram "ramp: Histogram Display... (all counts equal)"
    no_temporary_files "gray"
    exits_cleanly "gray"
else
    fail "gray: the main window did not appear"
    stop_app
fi

echo "Inspector (--inspector among an unknown argument)"
if start_app "$work/gray.bmp" --no-such-option --inspector; then
    if wait_window "Inspector" 20 >/dev/null; then
        pass "inspector: --inspector opens it at start"
    else
        fail "inspector: --inspector opened no inspector"
    fi
    exits_cleanly "inspector"
else
    fail "inspector: the main window did not appear"
    stop_app
fi

finish
