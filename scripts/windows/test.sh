#!/usr/bin/env bash
# Builds the DLLs and runs the Windows host tests under Wine:
#   scripts/windows/test.sh [x86_64|i686]...      (default: both)
# For each architecture: the export-table check, then dll_host_test.exe
# (LoadLibrary, exports by name and number, known answers, round trips and
# signatures compared with the Linux build's), import_link_test.exe,
# dll_cycle_test.exe (10,000 load/unload cycles) and cxx_host_test.exe (a
# C++ host with the shared libgcc) and, on x86-64, by_reference_host_test.exe
# (a host that declares the record by reference).
# Installs mingw-w64 and Wine (wine32 from the i386 architecture for i686).
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

[ $# -gt 0 ] || set -- x86_64 i686
wine_packages=(wine wine64)
for arch in "$@"; do
    case "$arch" in
    x86_64) ;;
    i686)
        if ! dpkg --print-foreign-architectures | grep -qx i386; then
            if [ "$(id -u)" -ne 0 ]; then
                echo "32-bit Wine needs the i386 architecture: sudo dpkg --add-architecture i386" >&2
                exit 1
            fi
            dpkg --add-architecture i386
            unset CALVORN_APT_UPDATED # the new architecture needs fresh lists
        fi
        wine_packages+=(wine32:i386)
        ;;
    *) echo "unknown arch: $arch" >&2; exit 2 ;;
    esac
done
need_packages "${CALVORN_BASE_PACKAGES[@]}" "${CALVORN_WINDOWS_PACKAGES[@]}" "${wine_packages[@]}"
scripts/windows/build.sh "$@"

# The expected signatures come from the Linux library built from this tree,
# in the shared build/ tree (only the library and the header of known answers
# and the fixture key, tests/vectors and tests/rsa/fixtures, are built here).
expected=build-windows/expected
generated=$PWD/build/tests/generated
mkdir -p "$expected"
cmake -S . -B build -DCALVORN_BUILD_TESTS=ON >/dev/null
cmake --build build --parallel "$(calvorn_jobs)" --target calvorn calvorn_host_header >/dev/null
gcc -std=c99 -O2 -Wall -Wextra -Werror -Iinclude -Itests/windows -I"$generated" tests/windows/expected_signatures.c \
    -Lbuild/src -lcalvorn -Wl,-rpath,"$PWD/build/src" -o "$expected/expected_signatures"
"$expected/expected_signatures" >"$expected/expected_signatures.h"

export WINEDEBUG=-all DISPLAY= WINEDLLOVERRIDES="mscoree,mshtml="
status=0
for arch in "$@"; do
    echo "== Windows $arch =="
    scripts/windows/check-exports.sh "$arch" || status=1
    for notice in LICENSE THIRD-PARTY-NOTICES; do
        [ -f "build-windows/$arch/src/$notice" ] || { echo "FAIL ($arch): no $notice beside calvorn.dll" >&2; status=1; }
    done

    out=build-windows/$arch/tests
    deps=build-windows/_deps/mbedtls-$arch
    cc=$arch-w64-mingw32-gcc-win32
    flags=(-std=c99 -O2 -Wall -Wextra -Werror -Iinclude -Itests/windows -I"$generated" -static)
    mkdir -p "$out"
    cp "build-windows/$arch/src/calvorn.dll" "$out/"
    "$cc" "${flags[@]}" -I"$expected" -I"$deps/include" tests/windows/dll_host_test.c \
        "$deps/lib/libmbedcrypto.a" -o "$out/dll_host_test.exe"
    "$cc" "${flags[@]}" tests/windows/import_link_test.c \
        "build-windows/$arch/src/libcalvorn.dll.a" -o "$out/import_link_test.exe"

    # One prefix per architecture, made once, inside the build tree.
    export WINEPREFIX=$PWD/build-windows/wine-$arch
    case "$arch" in x86_64) export WINEARCH=win64 ;; i686) export WINEARCH=win32 ;; esac
    [ -f "$WINEPREFIX/system.reg" ] || timeout 300 wineboot -i </dev/null >/dev/null 2>&1
    timeout 300 wine "$out/dll_host_test.exe" "build-windows/$arch/src/calvorn.dll" </dev/null || status=1
    (cd "$out" && timeout 300 wine import_link_test.exe </dev/null) || status=1

    # Load/unload cycles: committed memory, handles and the first free TLS
    # index must not grow over 10,000 loads, each with a refused RSA call.
    "$cc" "${flags[@]}" tests/windows/dll_cycle_test.c -lpsapi -lntdll -o "$out/dll_cycle_test.exe"
    timeout 300 wine "$out/dll_cycle_test.exe" "build-windows/$arch/src/calvorn.dll" 10000 </dev/null || status=1

    # The RSA kernels' MULX/ADX assembly in its Win64 form, checked with
    # Mbed TLS's integers (x86-64 only: i686 has the portable kernel).
    if [ "$arch" = x86_64 ]; then
        "$cc" "${flags[@]}" -I"$deps/include" tests/windows/mulx_kernels_test.c \
            "build-windows/$arch/src/rsa/mulx_kernels.S" "$deps/lib/libmbedcrypto.a" -o "$out/mulx_kernels_test.exe"
        timeout 300 wine "$out/mulx_kernels_test.exe" </dev/null || status=1
    fi

    # A C++ host with the default shared libgcc and libstdc++ (libgcc's DLL is
    # loaded before ours); the toolchain's runtime DLLs it needs, and theirs,
    # go next to it, where Wine looks first.
    cxx=$arch-w64-mingw32-g++-win32
    "$cxx" -std=c++17 -O2 -Wall -Wextra -Werror -Iinclude -Itests/windows -I"$generated" \
        tests/windows/cxx_host_test.cpp -o "$out/cxx_host_test.exe"
    pending=("$out/cxx_host_test.exe")
    declare -A copied=()
    while [ ${#pending[@]} -gt 0 ]; do
        imports=$("$arch-w64-mingw32-objdump" -p "${pending[@]}" | sed -n 's/^\s*DLL Name: //p' | sort -u)
        pending=()
        for import in $imports; do
            runtime=$("$cxx" -print-file-name="$import")
            if [ -f "$runtime" ] && [ -z "${copied[$import]:-}" ]; then
                cp "$runtime" "$out/"
                copied[$import]=1
                pending+=("$out/$import")
            fi
        done
    done
    timeout 300 wine "$out/cxx_host_test.exe" "build-windows/$arch/src/calvorn.dll" </dev/null || status=1

    # A Win64 host that declares the record by reference: its record must
    # survive every call (x86-64 only: i686 passes the record itself).
    if [ "$arch" = x86_64 ]; then
        "$cc" "${flags[@]}" tests/windows/by_reference_host_test.c -o "$out/by_reference_host_test.exe"
        timeout 300 wine "$out/by_reference_host_test.exe" "build-windows/$arch/src/calvorn.dll" </dev/null ||
            status=1
    fi
    wineserver -k || true
done

# The AES, SHA and CRC paths: a second DLL from the same sources in its own tree,
# built with CALVORN_PATH_FROM_ENV (the shipped DLL above reads no
# environment), runs paths_test.exe once per path. x86-64 only: the i686 DLL
# has no processor-specific paths.
for arch in "$@"; do
    [ "$arch" = x86_64 ] || continue
    echo "== Windows $arch: AES, SHA and CRC paths =="
    deps=$PWD/build-windows/_deps/mbedtls-$arch
    tree=build-windows/$arch-paths
    build_tree "$tree" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-w64-$arch.cmake" \
        -DMbedTLS_INCLUDE_DIR="$deps/include" -DMbedTLS_CRYPTO_LIBRARY="$deps/lib/libmbedcrypto.a" \
        -DCALVORN_PATH_FROM_ENV=ON >/dev/null
    mkdir -p "$tree/tests"
    "$arch-w64-mingw32-gcc-win32" -std=c99 -O2 -Wall -Wextra -Werror -Iinclude -I"$deps/include" -static \
        tests/windows/paths_test.c "$deps/lib/libmbedcrypto.a" -o "$tree/tests/paths_test.exe"
    export WINEPREFIX=$PWD/build-windows/wine-$arch WINEARCH=win64
    [ -f "$WINEPREFIX/system.reg" ] || timeout 300 wineboot -i </dev/null >/dev/null 2>&1
    # Each path of each table at least once (a path the processor lacks
    # falls back to the next slower one).
    for paths in "vaes shani-avx vpclmul512" "aesni-avx shani vpclmul256" "aesni shani pclmul-avx" \
        "aesni shani pclmul" "mbedtls mbedtls sliced"; do
        read -r aes sha crc <<<"$paths"
        CALVORN_AES_PATH=$aes CALVORN_SHA_PATH=$sha CALVORN_CRC_PATH=$crc timeout 300 wine "$tree/tests/paths_test.exe" \
            "$tree/src/calvorn.dll" </dev/null || status=1
    done
    wineserver -k || true
done
exit $status
