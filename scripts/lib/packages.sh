# Sourced by the scripts: installs the Debian packages named, when missing.
# apt-get runs as root, or through sudo for another user.

need_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    # Another install may hold dpkg's lock for a while: wait for it, not fail.
    local wait_lock=(-o DPkg::Lock::Timeout=600)
    $sudo apt-get "${wait_lock[@]}" update -qq
    # Through env: sudo drops the caller's environment, DEBIAN_FRONTEND with it.
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get "${wait_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the workbench needs.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libxkbcommon-dev libgl-dev libstb-dev libvips-dev
                libjpeg62-turbo-dev liblcms2-dev
                googletest libgtest-dev libbenchmark-dev python3)

# What the tests built with it need: an X display with a window manager and
# xdotool for the workbench end to end, and the independent encoders and tools
# that make prepare's test pictures (WebP, HEIC and AVIF, EXIF orientations,
# color profiles: Adobe RGB, a CMYK one).
TEST_PACKAGES=(xvfb xauth openbox xdotool x11-utils
               imagemagick webp libheif-examples libimage-exiftool-perl colord-data libgs-common)

# What scripts/package.sh needs beyond the build: the PNG icons, the .deb's
# dependencies and checks, and the Windows cross-build.
PACKAGE_PACKAGES=(librsvg2-bin dpkg-dev file lintian desktop-file-utils appstream man-db
                  g++-mingw-w64-i686)

# What building the browser edition needs (clang and lld come with
# emscripten; the icons are made with rsvg-convert).
WEB_PACKAGES=(cmake ninja-build emscripten python3 librsvg2-bin)

# puppeteer-core and axe-core (the accessibility check) from npm in the folder
# $1 (node_modules/ there), when missing, with npm itself; no browser
# download: Debian's chromium is used.
need_puppeteer() {
    [ -f "$1/node_modules/puppeteer-core/package.json" ] && [ -f "$1/node_modules/axe-core/axe.min.js" ] && return 0
    # Some node packages bring their own npm; Debian's is a package of its own.
    command -v npm >/dev/null || need_packages npm || return 1
    mkdir -p "$1" && (cd "$1" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error \
        puppeteer-core@24 axe-core@4 >/dev/null)
}
