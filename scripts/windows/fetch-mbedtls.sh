#!/usr/bin/env bash
# Cross-builds Mbed TLS's crypto library for Windows from Debian's source
# package (Debian ships no mingw build of it), static only, and caches it.
#   scripts/windows/fetch-mbedtls.sh x86_64|i686
# Result: build-windows/_deps/mbedtls-ARCH/{include,lib/libmbedcrypto.a}.
# The source is the same Debian version as the installed libmbedtls-dev, so
# the DLLs and the Linux library run the same Mbed TLS code.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

arch=${1:?usage: fetch-mbedtls.sh x86_64|i686}
case "$arch" in x86_64|i686) ;; *) echo "unknown arch: $arch" >&2; exit 2 ;; esac
need_packages "${CALVORN_WINDOWS_PACKAGES[@]}"  # libmbedtls-dev names the version to build

deps=$PWD/build-windows/_deps
prefix=$deps/mbedtls-$arch
version=$(dpkg-query -W -f='${source:Version}' libmbedtls-dev 2>/dev/null || true)
stamp=$prefix/.debian-version

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ] && [ -f "$prefix/lib/libmbedcrypto.a" ]; then
    exit 0
fi

# apt-get source needs a deb-src entry: mirror the configured deb entries.
enable_deb_src() {
    apt-cache showsrc mbedtls 2>/dev/null | grep -q '^Package: mbedtls' && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Debian source entries are missing; as root, add deb-src lines for" >&2
        echo "the configured suites and run apt-get update." >&2
        exit 1
    fi
    local list=/etc/apt/sources.list.d/calvorn-deb-src.sources f
    rm -f "$list"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed '/^Types:/s/\bdeb\b/deb-src/' "$f" >>"$list"
        echo >>"$list"
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list \
            >/etc/apt/sources.list.d/calvorn-deb-src.list
    fi
    # A third-party repository without sources may fail the update; only
    # Debian's mbedtls source entry matters.
    DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2 || true
    apt-cache showsrc mbedtls 2>/dev/null | grep -q '^Package: mbedtls' || {
        echo "no source package for mbedtls after enabling deb-src" >&2
        exit 1
    }
}

# Unpacks the Debian source (Debian's patches applied) once per version
# into $src.
unpack_source() {
    src=$(find "$deps/src" -maxdepth 1 -type d -name 'mbedtls-*' 2>/dev/null | head -n1 || true)
    if [ -n "$src" ] && [ "$(cat "$deps/src/.debian-version" 2>/dev/null)" = "$version" ]; then
        return
    fi
    rm -rf "$deps/src"
    mkdir -p "$deps/src"
    enable_deb_src
    (cd "$deps/src" && apt-get source -qq "mbedtls${version:+=$version}" >&2)
    src=$(find "$deps/src" -maxdepth 1 -type d -name 'mbedtls-*' | head -n1)
    [ -n "$src" ] || { echo "no Mbed TLS source under $deps/src" >&2; exit 1; }
    debian_config "$src"
    echo "$version" >"$deps/src/.debian-version"
}

# Applies the configuration changes Debian's build makes (debian/rules), so
# both builds enable the same modules. Windows has no pthreads, and no Mbed
# TLS context is shared between threads here, so the threading layer stays off.
debian_config() {
    local option
    sed -n 's/^\tscripts\/config\.py set \([A-Z0-9_]*\)$/\1/p' "$1/debian/rules" |
        grep -v '^MBEDTLS_THREADING_' |
        while read -r option; do
            (cd "$1" && python3 scripts/config.py set "$option")
        done
}

unpack_source

build=$deps/mbedtls-build-$arch
rm -rf "$build" "$prefix"
cmake -S "$src" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-w64-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DENABLE_TESTING=OFF -DENABLE_PROGRAMS=OFF \
    -DUSE_STATIC_MBEDTLS_LIBRARY=ON -DUSE_SHARED_MBEDTLS_LIBRARY=OFF \
    -DMBEDTLS_FATAL_WARNINGS=OFF >/dev/null
cmake --build "$build" --target mbedcrypto --parallel "$(calvorn_jobs)" >/dev/null
mkdir -p "$prefix/lib"
cp -r "$src/include" "$prefix/include"
cp "$build/library/libmbedcrypto.a" "$prefix/lib/"
echo "$version" >"$stamp"
echo "Mbed TLS $version for $arch: $prefix" >&2
