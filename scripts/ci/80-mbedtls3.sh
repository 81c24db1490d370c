#!/usr/bin/env bash
# CI leg: the library and the default suite built against Mbed TLS 3.6, from
# Debian 13's source package, configured as Debian builds it and linked in
# statically, as the Debian 12 build links 2.28; the tool (which uses Mbed
# TLS's key-file functions itself) links it too. Tree: build-mbedtls3;
# the Mbed TLS build is cached under build-mbedtls3/_deps.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh
. scripts/lib/mbedtls_source.sh

need_packages "${CALVORN_BASE_PACKAGES[@]}" "${CALVORN_TOOLS_PACKAGES[@]}"
start=$SECONDS
suite=${CALVORN_MBEDTLS3_SUITE:-trixie}
deps=$PWD/build-mbedtls3/_deps
prefix=$deps/mbedtls
mbedtls_enable_deb_src "mbedtls/$suite" "$suite"
version=$(apt-cache showsrc mbedtls 2>/dev/null | sed -n 's/^Version: \(3\..*\)/\1/p' | sort -V | tail -n1)
[ -n "$version" ] || { echo "no Mbed TLS 3 source package in $suite" >&2; exit 1; }

if [ "$(cat "$prefix/.debian-version" 2>/dev/null)" != "$version" ] || [ ! -f "$prefix/lib/libmbedcrypto.a" ]; then
    mbedtls_unpack_source "$deps/src" "mbedtls=$version" "$version"
    # Position-independent: the archive goes into the shared library.
    mbedtls_build_crypto "$src" "$deps/mbedtls-build" "$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    echo "$version" >"$prefix/.debian-version"
fi

build_tree build-mbedtls3 -DCALVORN_BUILD_TESTS=ON -DCALVORN_BUILD_TOOLS=ON \
    -DMbedTLS_INCLUDE_DIR="$prefix/include" \
    -DMbedTLS_CRYPTO_LIBRARY="$prefix/lib/libmbedcrypto.a" \
    -DMbedTLS_CRYPTO_STATIC_LIBRARY="$prefix/lib/libmbedcrypto.a"
grep -q "MBEDTLS_VERSION_STRING *\"3\." "$prefix/include/mbedtls/build_info.h" ||
    { echo "the leg's Mbed TLS is not 3.x" >&2; exit 1; }
(cd build-mbedtls3 && ctest --output-on-failure --no-tests=error --parallel "$(calvorn_jobs)" --label-exclude slow)
echo "mbedtls3 leg: Mbed TLS $version, $((SECONDS - start)) s"
