#!/usr/bin/env bash
# Every fuzz target for 30 s (CALVORN_FUZZ_SECONDS to change), from the
# committed seeds; any sanitizer report or broken oracle fails. Tree:
# build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/../.."
start=$SECONDS
scripts/fuzz.sh "${CALVORN_FUZZ_SECONDS:-30}"
echo "fuzz smoke leg: $((SECONDS - start)) s"
