#!/usr/bin/env bash
# CI leg: the tests labelled "slow", which the default run skips (SHA-256
# over more than 2^31 bytes). Builds into build-slow.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

need_packages "${CALVORN_BASE_PACKAGES[@]}"
build_tree build-slow -DCALVORN_BUILD_EXAMPLES=OFF
(cd build-slow && ctest -L slow --output-on-failure)
