#!/usr/bin/env bash
# The tests labelled `concurrency` under ThreadSanitizer. Tree: build-tsan;
# only those test binaries are built.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

need_packages "${CALVORN_BASE_PACKAGES[@]}"
start=$SECONDS
cmake -S . -B build-tsan -DCALVORN_SANITIZE=thread -DCALVORN_BUILD_EXAMPLES=OFF >/dev/null
mapfile -t tests < <(test_targets build-tsan -L concurrency)
[ ${#tests[@]} -gt 0 ] || exit 1
cmake --build build-tsan --parallel "$(calvorn_jobs)" --target "${tests[@]}"

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
(cd build-tsan && ctest --output-on-failure --parallel "$(calvorn_jobs)" -L concurrency)
echo "tsan leg: ${#tests[@]} tests, $((SECONDS - start)) s"
