#!/usr/bin/env bash
# The test suite under valgrind memcheck: any error or any definitely or
# indirectly lost block fails the test. No suppressions. Tree: build-memcheck
# (an ordinary build; every test binary is started through valgrind).
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

need_packages "${CALVORN_BASE_PACKAGES[@]}" valgrind
start=$SECONDS
valgrind="$(command -v valgrind)"
emulator="$valgrind;--quiet;--error-exitcode=99;--leak-check=full;--soname-synonyms=somalloc=nouserintercepts;--errors-for-leak-kinds=definite,indirect;--show-leak-kinds=definite,indirect;--track-origins=yes"
# The tool's tests are shell scripts, which the emulator does not wrap: they
# run in the main suite and leg 60, not here.
build_tree build-memcheck -DCALVORN_BUILD_EXAMPLES=OFF -DCALVORN_BUILD_TOOLS=OFF "-DCMAKE_CROSSCOMPILING_EMULATOR=$emulator"
(cd build-memcheck && ctest --output-on-failure --parallel "$(calvorn_jobs)" --label-exclude slow --timeout 1500)
echo "memcheck leg: $((SECONDS - start)) s"
