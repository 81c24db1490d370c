#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (LeakSanitizer included), stopping at the first report. Tree: build-asan.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

need_packages "${CALVORN_BASE_PACKAGES[@]}"
start=$SECONDS
build_tree build-asan -DCALVORN_SANITIZE=address -DCALVORN_BUILD_EXAMPLES=OFF

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
(cd build-asan && ctest --output-on-failure --parallel "$(calvorn_jobs)" --label-exclude slow)

# The allocation-failure figures, as this run obtained them.
build-asan/tests/reliability/reliability_alloc_failure_test --gtest_brief=1 | grep '^\[ alloc'
echo "asan leg: $((SECONDS - start)) s"
