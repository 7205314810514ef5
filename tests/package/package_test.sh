#!/usr/bin/env bash
# The packages as a user gets them. scripts/package.sh makes them from the
# given build folders; then the .deb's files and lintian's verdict, a real
# install with apt-get, the installed colorop-batch against the build tree's,
# the desktop entry's command in a fresh home, the terminal's command, and
# the removal; the zip's Windows program; and the browser edition's zip.
#
#   tests/package/package_test.sh LINUX_BUILD_DIR [WINDOWS_BUILD_DIR [WEB_BUILD_DIR]]
#
# The Windows build folder is by default LINUX_BUILD_DIR/win32, where
# tests/windows/wine_test.sh builds, the browser one LINUX_BUILD_DIR/web, where
# tests/web/browser_test.sh builds. Installs the package system-wide for the run
# (as root or through sudo) and purges it at the end. Ends with the line
# "N passed, N failed" and a non-zero status on any failure.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
[ $# -ge 1 ] || { echo "usage: $0 LINUX_BUILD_DIR [WINDOWS_BUILD_DIR [WEB_BUILD_DIR]]" >&2; exit 2; }
linux_build="$(cd "$1" && pwd)" || exit 2
win_build="${2:-$linux_build/win32}"
web_build="${3:-$linux_build/web}"

source "$root/tests/support/run_results.sh"
check() { # check NAME COMMAND...: passes when COMMAND succeeds
    local name="$1"
    shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@"; }
installed() { dpkg-query -W -f='${Status}' colorop 2>/dev/null | grep -q "install ok installed"; }

work="$(mktemp -d /tmp/colorop-package.XXXXXX)"
app_pid=""
we_installed=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    mountpoint -q "$work/file-home" && umount "$work/file-home"
    [ -n "$we_installed" ] && installed && apt purge colorop >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

# ---- making the packages ----------------------------------------------------
echo "Making the packages (scripts/package.sh)"
"$root/scripts/package.sh" "$linux_build" "$win_build" "$web_build" >"$work/package.log" 2>&1 ||
    { tail -40 "$work/package.log"; setup_failed "scripts/package.sh failed"; }
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$linux_build/CMakeCache.txt")"
deb="$root/dist/colorop_${version}_$(dpkg --print-architecture).deb"
zip="$root/dist/colorop-$version-win32.zip"
web_zip="$root/dist/colorop-$version-web.zip"
for made in "$deb" "$zip" "$web_zip"; do
    [ -f "$made" ] || setup_failed "scripts/package.sh wrote no $made"
done
need_linux_tools "$linux_build"

# ---- the .deb as a file -------------------------------------------------------
echo "The Debian package $(basename "$deb")"
id=org.colorop.workbench
expected="$work/expected-files"
{
    echo /usr/bin/colorop
    echo /usr/bin/colorop-batch
    echo /usr/libexec/colorop/colorop-launch
    echo /usr/share/applications/$id.desktop
    echo /usr/share/metainfo/$id.metainfo.xml
    echo /usr/share/colorop/test.bmp
    echo /usr/share/icons/hicolor/scalable/apps/$id.svg
    for size in 16 32 48 64 128 256; do echo "/usr/share/icons/hicolor/${size}x$size/apps/$id.png"; done
    echo /usr/share/man/man1/colorop.1.gz
    echo /usr/share/man/man1/colorop-batch.1.gz
    echo /usr/share/doc/colorop/README.md
    echo /usr/share/doc/colorop/copyright
    echo /usr/share/doc/colorop/changelog.gz
} | sort >"$expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort >"$work/files"
if cmp -s "$expected" "$work/files"; then
    pass "the package holds exactly its $(wc -l <"$expected") files"
else
    fail "the package's files differ from the expected list: $(diff "$expected" "$work/files" | grep '^[<>]' | tr '\n' ' ')"
fi
[ "$(dpkg-deb -f "$deb" Package)" = colorop ] && [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] &&
    pass "package colorop, version $version" || fail "control: $(dpkg-deb -f "$deb" Package Version | tr '\n' ' ')"
# Computed from the binaries, so the Qt and C++ libraries are in it; libvips,
# loaded when needed rather than linked, is named by the packaging.
depends="$(dpkg-deb -f "$deb" Depends)"
[[ "$depends" == *libqt6widgets6* && "$depends" == *libvips42* && "$depends" == *liblcms2-2* &&
    "$depends" == *libjpeg62-turbo* &&
    "$depends" == *libstdc++6* && "$depends" == *libc6* && "$depends" != *libstb* ]] &&
    pass "Depends: $depends" || fail "Depends lacks the binaries' libraries: $depends"

lintian "$deb" >"$work/lintian.log" 2>&1
errors="$(grep -c '^E:' "$work/lintian.log")"
warnings="$(grep -c '^W:' "$work/lintian.log")"
grep '^[EW]:' "$work/lintian.log"
[ "$errors" -eq 0 ] && pass "lintian: no errors ($warnings warnings)" || fail "lintian: $errors errors"

# ---- installed --------------------------------------------------------------
echo "Installing it with apt-get"
# --reinstall: an installed package of the same version would be kept as it is.
if apt install --reinstall "$deb" >"$work/apt.log" 2>&1 && installed; then
    we_installed=1
    pass "apt-get install $(basename "$deb")"
else
    tail -20 "$work/apt.log"
    setup_failed "apt-get could not install the package"
fi
desktop="/usr/share/applications/$id.desktop"
check "desktop-file-validate: the desktop entry is valid" desktop-file-validate "$desktop"
check "appstreamcli: the metainfo is valid" appstreamcli validate --no-net "/usr/share/metainfo/$id.metainfo.xml"
for page in colorop colorop-batch; do
    warnings="$(man --warnings -l "/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
    [ -n "$(man -w "$page" 2>/dev/null)" ] && [ -z "$warnings" ] &&
        pass "man $page: found, no warnings" || fail "man $page: $(man -w "$page" 2>&1) $warnings"
done
[ "$(/usr/bin/colorop-batch --version)" = "colorop-batch $version" ] &&
    pass "colorop-batch --version: colorop-batch $version" ||
    fail "colorop-batch --version: $(/usr/bin/colorop-batch --version 2>&1)"

# The installed colorop-batch writes what the build tree's writes.
make_test_pictures "$work" || setup_failed "colorop-sample failed"
same_bytes() { # same_bytes INPUT OP [OPTIONS...]
    local input="$1" op="$2"
    shift 2
    "$batch" "$op" "$work/$input" "$work/built.bmp" "$@" &&
        /usr/bin/colorop-batch "$op" "$work/$input" "$work/installed.bmp" "$@" &&
        cmp -s "$work/built.bmp" "$work/installed.bmp" &&
        pass "installed colorop-batch $op $input${*:+ $*}: the build tree's $(stat -c %s "$work/built.bmp") bytes" ||
        fail "installed colorop-batch $op $input${*:+ $*}: not the build tree's file"
    rm -f "$work/built.bmp" "$work/installed.bmp"
}
same_bytes photo.bmp true256
same_bytes photo.bmp gray
same_bytes gray.bmp stretch --first 50 --second 150 --ratio 2.0
same_bytes gray.bmp equalize --scale 16
[ "$("$batch" histogram "$work/gray.bmp")" = "$(/usr/bin/colorop-batch histogram "$work/gray.bmp")" ] &&
    pass "installed colorop-batch histogram gray.bmp: the build tree's counts" ||
    fail "installed colorop-batch histogram gray.bmp: other counts"

# start COMMAND...: runs it in the background on the offscreen platform with
# $home as HOME, from $work (the folder a menu might leave it in).
start() {
    (cd "$work" && exec env HOME="$home" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" "$@") \
        >"$work/app.log" 2>&1 &
    app_pid=$!
}
# running_in FOLDER: the started process has become /usr/bin/colorop working
# in FOLDER, and stays alive.
running_in() {
    for _ in $(seq 100); do
        [ "$(readlink "/proc/$app_pid/exe")" = /usr/bin/colorop ] &&
            [ "$(readlink "/proc/$app_pid/cwd")" = "$1" ] && break
        sleep 0.1
    done
    sleep 1
    [ "$(readlink "/proc/$app_pid/exe")" = /usr/bin/colorop ] && [ "$(readlink "/proc/$app_pid/cwd")" = "$1" ]
}
stop() {
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
}

mkdir -m 0700 "$work/runtime"
# The desktop entry's command, as a menu runs it (it has no field codes).
read -r -a menu_command <<<"$(sed -n 's/^Exec=//p' "$desktop")"
home="$work/home"
mkdir "$home"
drive="$home/Color Operation"
start "${menu_command[@]}"
running_in "$drive" && pass "the desktop entry's command starts the workbench in ~/Color Operation" ||
    fail "the desktop entry's command: no workbench running in $drive: $(cat "$work/app.log")"
stop
cmp -s "$drive/test.bmp" /usr/share/colorop/test.bmp && "$batch" histogram "$drive/test.bmp" >/dev/null &&
    pass "the new ~/Color Operation holds the sample test.bmp" || fail "~/Color Operation has no sample test.bmp"

# A test.bmp of the user's own stays as it is.
cp "$work/gray.bmp" "$drive/test.bmp"
start "${menu_command[@]}"
running_in "$drive" && cmp -s "$drive/test.bmp" "$work/gray.bmp" &&
    pass "started again, the desktop entry's command keeps the user's own test.bmp" ||
    fail "started again: $(cmp "$drive/test.bmp" "$work/gray.bmp" 2>&1) $(cat "$work/app.log")"
stop

# Where the menu's start cannot make or enter ~/Color Operation, the user,
# who sees no terminal, sees why in a message box: the launcher waits in it
# (nothing else shows it on the offscreen platform), having written the
# reason, which names the folder, to standard error (the desktop's log).
shows_reason() { # shows_reason TEXT: the launcher runs, in its box, and has written TEXT
    for _ in $(seq 30); do grep -qF "$1" "$work/app.log" && break; sleep 0.1; done
    sleep 0.5
    [ "$(readlink "/proc/$app_pid/exe")" = /usr/libexec/colorop/colorop-launch ] && grep -qF "$1" "$work/app.log"
}
home="$work/file-home"
mkdir "$home"
drive="$home/Color Operation"
echo "notes" >"$drive"
start "${menu_command[@]}"
shows_reason "\"$drive\" is a file, not a folder." && [ "$(cat "$drive")" = notes ] &&
    pass "~/Color Operation a regular file: the menu's start shows why in a box, and the file stays" ||
    fail "~/Color Operation a regular file: $(cat "$work/app.log")"
stop
rm "$drive"
ln -s "$home/gone" "$drive"
start "${menu_command[@]}"
shows_reason "\"$drive\" is a link to \"$home/gone\", which does not exist." &&
    pass "~/Color Operation a dangling link: the menu's start shows why in a box" ||
    fail "~/Color Operation a dangling link: $(cat "$work/app.log")"
stop
rm "$drive"
# A read-only home (a read-only bind mount: root only).
if mount --bind "$home" "$home" 2>/dev/null && mount -o remount,bind,ro "$home" 2>/dev/null; then
    start "${menu_command[@]}"
    shows_reason "\"$drive\" cannot be made: Read-only file system." &&
        pass "a read-only home without the folder: the menu's start shows why in a box" ||
        fail "a read-only home without the folder: $(cat "$work/app.log")"
    stop
    umount "$home"
    mkdir "$drive"
    mount --bind "$home" "$home" && mount -o remount,bind,ro "$home"
    start "${menu_command[@]}"
    running_in "$drive" && [ ! -e "$drive/test.bmp" ] &&
        pass "a read-only home with the folder but no test.bmp: the workbench starts (Open will say it is missing)" ||
        fail "a read-only home with the folder: no workbench running in $drive: $(cat "$work/app.log")"
    stop
    umount "$home"
else
    mountpoint -q "$home" && umount "$home"
    echo "SKIP: a read-only home needs a bind mount (root)"
fi

# From a terminal: drive c: is the working directory, and no folder is made.
home="$work/terminal-home"
mkdir "$home"
start colorop
running_in "$work" && [ ! -e "$home/Color Operation" ] &&
    pass "colorop from a terminal works in the current directory" ||
    fail "colorop from a terminal: $(ls -A "$home") $(cat "$work/app.log")"
stop

echo "Removing it"
if apt purge colorop >"$work/apt.log" 2>&1 && ! installed && [ ! -e /usr/bin/colorop ] &&
    [ ! -e /usr/share/colorop ]; then
    we_installed=""
    pass "apt-get purge colorop removes it"
else
    fail "apt-get purge colorop: $(tail -5 "$work/apt.log")"
fi

# ---- the Windows zip ----------------------------------------------------------
echo "The Windows zip $(basename "$zip")"
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
folder="$work/zip/colorop-$version-win32"
kind="$(file -b "$folder/colorop.exe" 2>&1)"
[[ "$kind" == "PE32 executable (GUI) Intel 80386"* ]] && pass "colorop.exe: $kind" || fail "colorop.exe: $kind"
grep -q "drive c:" "$folder/README.txt" 2>/dev/null && pass "README.txt says where drive c: is" ||
    fail "the zip has no README.txt on drive c:"
grep -q "Only an uncompressed BMP" "$folder/README.txt" 2>/dev/null && pass "README.txt says the program reads only BMP" ||
    fail "the zip's README.txt does not say what Open reads"

# ---- the browser edition's zip --------------------------------------------------
echo "The browser edition's zip $(basename "$web_zip")"
mkdir "$work/web"
(cd "$work/web" && cmake -E tar xf "$web_zip") || fail "cannot unpack $web_zip"
folder="$work/web/colorop-$version-web"
for file in $(cd "$web_build/site" && ls); do
    cmp -s "$folder/$file" "$web_build/site/$file" && pass "the zip's $file is the built site's" ||
        fail "the zip's $file differs from the built site's, or is missing"
done
grep -q "static web host" "$folder/README.txt" 2>/dev/null && pass "README.txt says how to host it" ||
    fail "the web zip has no README.txt on hosting"

finish
