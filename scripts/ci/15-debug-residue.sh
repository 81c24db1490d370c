#!/usr/bin/env bash
# CI leg: the residue tests in a Debug (-O0) build, where the compiler keeps
# every local in the stack frame: no key, round key or plaintext may stay in
# dead stack or in the vector registers there either. Tree: build-debug.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

need_packages "${CALVORN_BASE_PACKAGES[@]}"
build_tree build-debug -DCMAKE_BUILD_TYPE=Debug -DCALVORN_BUILD_EXAMPLES=OFF -DCALVORN_BUILD_TOOLS=OFF
(cd build-debug && ctest --output-on-failure --no-tests=error --parallel "$(calvorn_jobs)" --label-regex residue)
