#!/usr/bin/env bash
# Builds calvorn.dll for 64-bit and 32-bit x86 Windows with Debian's mingw-w64:
#   scripts/windows/build.sh [x86_64|i686]...      (default: both)
# Result: build-windows/ARCH/src/calvorn.dll and its import library
# libcalvorn.dll.a. Mbed TLS is cross-built from Debian's source package on
# first use and cached under build-windows/_deps.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

need_packages "${CALVORN_WINDOWS_PACKAGES[@]}"
[ $# -gt 0 ] || set -- x86_64 i686
for arch in "$@"; do
    scripts/windows/fetch-mbedtls.sh "$arch"
    deps=$PWD/build-windows/_deps/mbedtls-$arch
    build_tree "build-windows/$arch" \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-w64-$arch.cmake" \
        -DMbedTLS_INCLUDE_DIR="$deps/include" \
        -DMbedTLS_CRYPTO_LIBRARY="$deps/lib/libmbedcrypto.a"
done
