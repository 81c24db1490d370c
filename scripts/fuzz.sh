#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz and runs
# each for a given time, starting from the committed seeds.
#   scripts/fuzz.sh [SECONDS] [TARGET...]    default: 60 s, every target
# Working corpora grow in build-fuzz/corpus/<target> (the committed seeds in
# tests/fuzz/corpus stay as they are); a finding is saved under
# build-fuzz/findings/ and fails the run. Prints executions per target.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/common.sh

seconds=${1:-60}
shift || true
need_packages "${CALVORN_BASE_PACKAGES[@]}" clang
# The sanitizer and libFuzzer runtime of the release's own clang (14 on
# Debian 12, 19 on Debian 13).
need_packages "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCALVORN_FUZZ=ON -DCALVORN_SANITIZE=address \
    -DCALVORN_BUILD_EXAMPLES=OFF >/dev/null
cmake --build build-fuzz --parallel "$(calvorn_jobs)" --target fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
fi
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p build-fuzz/findings build-fuzz/logs

run_target() {
    local t=$1 corpus=build-fuzz/corpus/$1
    mkdir -p "$corpus"
    cp -n tests/fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
    build-fuzz/tests/fuzz/"$t" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/findings/"$t"- "$corpus" >build-fuzz/logs/"$t".log 2>&1
}

# As many targets at a time as there are cores.
declare -A pids
failed=0
running=0
for t in "${targets[@]}"; do
    [ -x build-fuzz/tests/fuzz/"$t" ] || { echo "no fuzz target $t" >&2; exit 1; }
    run_target "$t" &
    pids[$t]=$!
    running=$((running + 1))
    if [ "$running" -ge "$(calvorn_jobs)" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
printf '%-26s %12s %10s %8s  %s\n' target executions "exec/s" corpus result
for t in "${targets[@]}"; do
    status=0
    wait "${pids[$t]}" || status=$?
    log=build-fuzz/logs/$t.log
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    corpus=$(ls build-fuzz/corpus/"$t" | wc -l)
    result=clean
    if [ "$status" -ne 0 ] || grep -qE '^SUMMARY|fuzz oracle failed' "$log"; then
        result="FINDING (see $log)"
        failed=1
    fi
    printf '%-26s %12s %10s %8s  %s\n' "$t" "${execs:-?}" "$(( ${execs:-0} / seconds ))" "$corpus" "$result"
done
exit "$failed"
