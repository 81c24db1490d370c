#!/usr/bin/env bash
# CI leg: the tests labelled "slow", which the default run skips (SHA-256
# over more than 2^31 bytes). Uses the shared build/ tree, which the default
# run has already built.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

need_packages "${CALVORN_BASE_PACKAGES[@]}"
build_tree build -DCALVORN_BUILD_TESTS=ON
(cd build && ctest -L slow --output-on-failure --no-tests=error)
