#!/usr/bin/env bash
# Builds the library and runs the demo host.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/common.sh

need_packages "${CALVORN_BASE_PACKAGES[@]}"
build_tree build -DCALVORN_BUILD_TESTS=OFF
exec ./build/examples/calvorn-demo
