#!/usr/bin/env bash
# Builds the library and the benchmark in Release (in build-bench/) and prints
# the side-by-side tables. Arguments go to the benchmark:
#   scripts/bench.sh                    every row
#   scripts/bench.sh --filter RSA       only rows whose name contains RSA
#   scripts/bench.sh --rounds 51        more rounds per row
# The benchmark's library follows CALVORN_AES_PATH, CALVORN_SHA_PATH and
# CALVORN_CRC_PATH (a path name of src/symmetric/*_paths.hpp) from the
# environment, to time the export on a slower path; the released library
# never reads them.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/common.sh

need_packages cmake make g++ python3 libmbedtls-dev libssl-dev
build_tree build-bench -DCMAKE_BUILD_TYPE=Release -DCALVORN_BUILD_BENCH=ON \
    -DCALVORN_BUILD_TESTS=OFF -DCALVORN_BUILD_EXAMPLES=OFF -DCALVORN_BUILD_TOOLS=OFF -DCALVORN_PATH_FROM_ENV=ON
build-bench/bench/calvorn-bench "$@"
