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
. scripts/lib/mbedtls_source.sh

arch=${1:?usage: fetch-mbedtls.sh x86_64|i686}
case "$arch" in x86_64|i686) ;; *) echo "unknown arch: $arch" >&2; exit 2 ;; esac
need_packages "${CALVORN_WINDOWS_PACKAGES[@]}"  # libmbedtls-dev names the version to build

deps=$PWD/build-windows/_deps
prefix=$deps/mbedtls-$arch
# The native architecture's only: with i386 installed too, a bare name
# prints every architecture's version run together.
version=$(dpkg-query -W -f='${source:Version}' "libmbedtls-dev:$(dpkg --print-architecture)")
stamp=$prefix/.debian-version

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ] && [ -f "$prefix/lib/libmbedcrypto.a" ]; then
    exit 0
fi

# Windows has no pthreads, and no Mbed TLS context is shared between threads
# here, so the threading layer stays off.
mbedtls_unpack_source "$deps/src" "mbedtls${version:+=$version}" "$version" '^MBEDTLS_THREADING_'

mbedtls_build_crypto "$src" "$deps/mbedtls-build-$arch" "$prefix" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-w64-$arch.cmake"
echo "$version" >"$stamp"
echo "Mbed TLS $version for $arch: $prefix" >&2
