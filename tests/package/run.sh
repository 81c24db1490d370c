#!/usr/bin/env bash
# Builds tests/package/consumer.c against an installed Calvorn three ways
# (CMake package, pkg-config, plain -lcalvorn) and runs each build; checks
# that calvorn.pc names the installed directories and that the package
# files promise nothing of Mbed TLS.
#   tests/package/run.sh PREFIX    PREFIX as given to cmake --install (/usr for the packages)
set -euo pipefail
prefix=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/calvorn-consumer.XXXXXX")
trap 'rm -rf "$work"' EXIT
libdir=$(dirname "$(find "$prefix" -name 'libcalvorn.so.1' -print -quit)")
[ "$libdir" != . ] || { echo "no libcalvorn.so.1 under $prefix" >&2; exit 1; }

# The installed tool makes the key record the consumer loads.
tool=$prefix/bin/calvorn
"$tool" key generate --bits 2048 --out "$work/key.rec" 2>/dev/null
expected=$(printf 'hello from an installed host' | sha256sum | cut -d' ' -f1)
passed=0 failed=0
run() {
    local how=$1 out
    shift
    if out=$("$@" "$work/key.rec") && [ "$out" = "RSA-2048 OAEP round trip ok; SHA-256 $expected" ]; then
        passed=$((passed + 1))
    else
        echo "FAIL: consumer built with $how: '${out:-}'" >&2
        failed=$((failed + 1))
    fi
}

cmake -S "$here" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake" >/dev/null
run "find_package(Calvorn)" "$work/cmake/consumer"

export PKG_CONFIG_PATH=$libdir/pkgconfig
# check DESCRIPTION COMMAND...: counts a failure without stopping.
check() {
    local what=$1
    shift
    if "$@"; then passed=$((passed + 1)); else
        echo "FAIL: $what" >&2
        failed=$((failed + 1))
    fi
}
pc_libdir=$(pkg-config --variable=libdir calvorn)
pc_includedir=$(pkg-config --variable=includedir calvorn)
check "calvorn.pc: libdir '$pc_libdir' is $libdir" [ "$pc_libdir" -ef "$libdir" ]
check "calvorn.pc: includedir '$pc_includedir' holds calvorn.h" [ -f "$pc_includedir/calvorn.h" ]
check "calvorn.pc: plain paths ($(pkg-config --libs calvorn))" \
    sh -c '! pkg-config --cflags --libs calvorn | grep -q "\.\./"'
check "calvorn.pc: no Requires" sh -c '[ -z "$(pkg-config --print-requires --print-requires-private calvorn)" ]'
check "CMake package: no Mbed TLS, no calvorn_internal" \
    sh -c '! grep -rqiE "mbed|calvorn_internal" "$1"/cmake/Calvorn' _ "$libdir"
# As the README shows it: the library's folder as run-time path.
# shellcheck disable=SC2046
cc -std=c99 -Wall -Werror "$here/consumer.c" $(pkg-config --cflags --libs calvorn) \
    -Wl,-rpath,"$pc_libdir" -o "$work/pc-consumer"
run "pkg-config" "$work/pc-consumer"

cc -std=c99 -Wall -Werror -I"$prefix/include" "$here/consumer.c" -L"$libdir" -lcalvorn -o "$work/plain-consumer"
run "-lcalvorn" env LD_LIBRARY_PATH="$libdir" "$work/plain-consumer"

# The library is found by its SONAME, and the tool runs from the tree as installed.
if [ "$(readelf -d "$work/plain-consumer" | grep -c 'NEEDED.*libcalvorn.so.1')" = 1 ]; then
    passed=$((passed + 1))
else
    echo "FAIL: the consumer does not need libcalvorn.so.1" >&2
    failed=$((failed + 1))
fi
echo "package consumer: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
