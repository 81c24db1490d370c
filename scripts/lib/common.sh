# Shared by the project's scripts: package installation and build helpers.
# Source it; it expects to run from the repository root.

calvorn_jobs() { nproc 2>/dev/null || echo 2; }

# The Debian packages every build needs (python3: the generator of the
# x86-64 RSA kernels' assembly, run by the build).
CALVORN_BASE_PACKAGES=(cmake make g++ binutils python3 libmbedtls-dev libssl-dev libgtest-dev)

# test_targets DIR CTEST-SELECTION...: the names of the tests configured in
# build tree DIR that the selection picks, one per line; with
# calvorn_add_test a test and its binary share one name, so these are the
# targets to build. Fails when the selection picks none.
test_targets() {
    local dir=$1 names
    shift
    names=$(cd "$dir" && ctest -N "$@" | sed -n 's/^ *Test *#[0-9]*: //p')
    [ -n "$names" ] || { echo "no test in $dir matches: $*" >&2; return 1; }
    echo "$names"
}

# need_packages PKG...: installs what is missing when running as root,
# otherwise prints the command to run and stops.
need_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages: ${missing[*]}" >&2
        echo "Install them with:  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]} ..." >&2
    if [ -z "${CALVORN_APT_UPDATED:-}" ]; then
        apt_get update -qq >&2
        export CALVORN_APT_UPDATED=1
    fi
    apt_get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# Seconds apt-get waits for the dpkg lock another install holds.
CALVORN_DPKG_LOCK_WAIT=${CALVORN_DPKG_LOCK_WAIT:-600}

# apt_get ARGS...: apt-get without questions, waiting for the dpkg lock up
# to CALVORN_DPKG_LOCK_WAIT seconds; a failure says so and stops.
apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$CALVORN_DPKG_LOCK_WAIT" "$@" && return 0
    echo "apt-get $* failed. If another install held the dpkg lock for more than" >&2
    echo "$CALVORN_DPKG_LOCK_WAIT s (CALVORN_DPKG_LOCK_WAIT), run it again when that one is done." >&2
    exit 1
}

# build_tree DIR [CMAKE-ARGS...]: configures (once) and builds DIR.
build_tree() {
    local dir=$1
    shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" --parallel "$(calvorn_jobs)"
}

# What the command-line tool's tests, the demo's OpenSSL checks and the
# Debian packaging need besides the base packages.
CALVORN_TOOLS_PACKAGES=(openssl xxd file dpkg-dev pkg-config man-db time)

# What cross-building the Windows DLLs needs: the toolchain, and Debian's
# Mbed TLS, whose source package is cross-built at the same version.
CALVORN_WINDOWS_PACKAGES=(mingw-w64 cmake make dpkg-dev python3 libmbedtls-dev)

# etc_apt_state [DIR]: one line per entry of DIR, /etc/apt by default (type,
# mode, owner, link target, and for files the SHA-256 of the contents), to
# compare a machine's apt configuration before and after a run.
etc_apt_state() {
    find "${1:-/etc/apt}" -printf '%p %y %m %u:%g %l\n' | sort | while read -r path type rest; do
        if [ "$type" = f ]; then
            echo "$path $type $rest $(sha256sum <"$path" | cut -d' ' -f1)"
        else
            echo "$path $type $rest"
        fi
    done
}
