#!/usr/bin/env bash
# Builds and runs the test suite.
#   scripts/test.sh        the unit and interoperability tests (a few minutes)
#   scripts/test.sh --all  also every leg in scripts/ci/ (sanitizers, fuzzing
#                          smoke, memcheck, ...), as CI runs it
set -euo pipefail
usage="usage: scripts/test.sh [--all]"
all=
case "$*" in
    "") ;;
    --all) all=1 ;;
    -h | --help) echo "$usage"; exit 0 ;;
    *) echo "scripts/test.sh: unknown argument '$*'" >&2; echo "$usage" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
. scripts/lib/common.sh

# Nothing of ours may change the machine's apt configuration: with --all,
# the state before the run is compared with the state after the last leg,
# or after the leg that failed.
etc_apt_unchanged() {
    local after
    after=$(etc_apt_state)
    [ "$after" = "$apt_before" ] && return 0
    echo "FAIL: the run changed /etc/apt:" >&2
    diff <(echo "$apt_before") <(echo "$after") | sed -n 's/^< /  before: /p; s/^> /  after:  /p' >&2
    return 1
}
if [ -n "$all" ]; then
    apt_before=$(etc_apt_state)
    trap 'status=$?; [ "$status" -eq 0 ] || etc_apt_unchanged || true; exit "$status"' EXIT
fi

suite_start=$SECONDS
# The tool's tests need the openssl, python3 and xxd programs and GNU time;
# without them CMake leaves those tests out.
need_packages "${CALVORN_BASE_PACKAGES[@]}" "${CALVORN_TOOLS_PACKAGES[@]}"
# Explicitly on: scripts/demo.sh shares build/ and configures it without tests.
build_tree build -DCALVORN_BUILD_TESTS=ON
(cd build && ctest --output-on-failure --no-tests=error --parallel "$(calvorn_jobs)" --label-exclude slow)
echo "-- default suite: passed in $((SECONDS - suite_start)) s"

if [ -n "$all" ]; then
    legs=1  # the suite above; a failing leg stops the run
    for leg in scripts/ci/*.sh; do
        [ -e "$leg" ] || continue
        echo "== ${leg#scripts/ci/} =="
        leg_start=$SECONDS
        bash "$leg"
        echo "-- ${leg#scripts/ci/}: passed in $((SECONDS - leg_start)) s"
        legs=$((legs + 1))
    done
    echo "== /etc/apt =="
    trap - EXIT
    etc_apt_unchanged || exit 1
    echo "/etc/apt as it was before the run"
    legs=$((legs + 1))
    echo "legs: $legs passed, 0 failed"
fi
