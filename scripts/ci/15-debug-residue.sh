#!/usr/bin/env bash
# CI leg: the residue tests (tests named *_residue_test) in a Debug (-O0)
# build, where the compiler keeps every local in the stack frame: no key,
# round key, plaintext or private value may stay in dead stack or in the
# vector registers there either. Tree: build-debug; only those tests are built.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

need_packages "${CALVORN_BASE_PACKAGES[@]}"
start=$SECONDS
cmake -S . -B build-debug -DCMAKE_BUILD_TYPE=Debug -DCALVORN_BUILD_EXAMPLES=OFF -DCALVORN_BUILD_TOOLS=OFF >/dev/null
mapfile -t tests < <(test_targets build-debug -R '_residue_test$')
[ ${#tests[@]} -gt 0 ] || exit 1
cmake --build build-debug --parallel "$(calvorn_jobs)" --target "${tests[@]}"
(cd build-debug && ctest --output-on-failure --no-tests=error --parallel "$(calvorn_jobs)" -R '_residue_test$')
echo "debug residue leg: $((SECONDS - start)) s"
