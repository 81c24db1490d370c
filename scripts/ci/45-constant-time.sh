#!/usr/bin/env bash
# Constant time for secrets, proven with Valgrind's memcheck: every RSA
# export (tests/constant_time/ct_calls.cpp) runs with the record's secret
# fields and the secret inputs marked undefined, so that any branch or
# address depending on them is a report; the library marks public values
# defined where it declassifies them (CALVORN_CT_PROBES). Once per RSA path
# of the engine that runs here: any report fails the leg. The "mbedtls" path
# is run too, and must report: the proof that the leg sees a leak.
# Tree: build-ct.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

need_packages "${CALVORN_BASE_PACKAGES[@]}" valgrind
start=$SECONDS
build_tree build-ct -DCALVORN_CT_PROBES=ON -DCALVORN_PATH_FROM_ENV=ON -DCALVORN_BUILD_EXAMPLES=OFF \
    -DCALVORN_BUILD_TOOLS=OFF
host=build-ct/tests/constant_time/rsa_ct_calls
log=build-ct/constant-time

# Valgrind hides ADX from CPUID but runs it: where this processor has BMI2
# and ADX, the host forces the paths whose multiplies need them.
force=
grep -qw adx /proc/cpuinfo && grep -qw bmi2 /proc/cpuinfo && force=force

run() {  # run PATH [HOST]: the host under memcheck on that path; prints its error count
    local path=$1 status=0 host=${2:-$host} how=
    case $path in mulx | ifma) how=$force ;; esac
    CALVORN_RSA_PATH=$path valgrind --error-exitcode=99 --track-origins=yes "$host" "$path" $how \
        >"$log-$path.txt" 2>&1 || status=$?
    if [ "$status" -eq 77 ]; then
        echo "  $path: not built in, or not run by this processor: skipped"
        return 0
    fi
    if [ "$status" -ne 0 ] && [ "$status" -ne 99 ]; then
        echo "  $path: the host failed ($status); see $log-$path.txt" >&2
        return 1
    fi
    grep -o 'ERROR SUMMARY: [0-9]*' "$log-$path.txt" | grep -o '[0-9]*$'
}

# The IFMA kernel's control flow and addresses, over the scalar model of its
# intrinsics (this processor may lack AVX-512; the model runs anywhere).
cmake -S . -B build-ct-ifma -DCALVORN_CT_PROBES=ON -DCALVORN_PATH_FROM_ENV=ON -DCALVORN_IFMA_MODEL=ON \
    -DCALVORN_BUILD_EXAMPLES=OFF -DCALVORN_BUILD_TOOLS=OFF >/dev/null
cmake --build build-ct-ifma --parallel "$(calvorn_jobs)" --target rsa_ct_calls
ifma_host=build-ct-ifma/tests/constant_time/rsa_ct_calls

for path in portable mulx ifma; do
    if [ "$path" = ifma ]; then errors=$(run "$path" "$ifma_host"); else errors=$(run "$path"); fi
    case "$errors" in
    *skipped) echo "$errors" ;;
    0) echo "  $path: no report" ;;
    *) echo "  $path: $errors reports; see $log-$path.txt" >&2; exit 1 ;;
    esac
done
errors=$(run mbedtls)
if [ "$errors" = 0 ]; then
    echo "  mbedtls: no report, yet its arithmetic branches on secrets: the leg sees nothing" >&2
    exit 1
fi
echo "  mbedtls (the reference, not constant time): $errors reports, as expected"
echo "constant-time leg: $((SECONDS - start)) s"
