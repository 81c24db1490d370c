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
# Every test the run below selects; a residue test left out is "not run".
tests=(rsa_stack_residue_test rsa_register_residue_test rsa_kernel_residue_test symmetric_aes_stack_residue_test
    symmetric_register_residue_test)
cmake -S . -B build-debug -DCMAKE_BUILD_TYPE=Debug -DCALVORN_BUILD_EXAMPLES=OFF -DCALVORN_BUILD_TOOLS=OFF >/dev/null
cmake --build build-debug --parallel "$(calvorn_jobs)" --target "${tests[@]}"
(cd build-debug && ctest --output-on-failure --no-tests=error --parallel "$(calvorn_jobs)" -R '_residue_test$')
echo "debug residue leg: $((SECONDS - start)) s"
