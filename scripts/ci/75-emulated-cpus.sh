#!/usr/bin/env bash
# CI leg: the symmetric tests (AES, SHA, CRC-16, their processor paths and
# the processor probe) under qemu-x86_64's user-mode emulation of processors
# that lack what a CI machine has. Each model's features are named to the
# probe's test (CALVORN_EXPECT_CPU_FEATURES), so every model must choose only
# paths it has, and every path it has must agree with OpenSSL there.
# Tree: build (shared with scripts/test.sh); only those test binaries are
# built.
#
# The models' features as QEMU 7.2 (Debian 12) emulates them, read from
# CPUID under it. Its TCG has neither SHA-NI nor AVX-512 and computes 256-bit
# VAES wrongly, so no model with VAES and the YMM state enabled can serve;
# `max,-xsave` offers AVX, AVX2 and VAES in CPUID with OSXSAVE clear, where the
# probe must not use them (nor run XGETBV). Haswell has AVX2 and BMI2 but no
# ADX, max ADX besides.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

# model=features the probe must report (CpuFeatures member names)
models=(
    "qemu64="
    "Westmere=aesni,pclmul"
    "Haswell=aesni,pclmul,avx2,bmi2"
    "max,-xsave=aesni,pclmul,bmi2,adx"
)

need_packages "${CALVORN_BASE_PACKAGES[@]}" qemu-user
start=$SECONDS
qemu-x86_64 --version | sed -n 1p
cmake -S . -B build -DCALVORN_BUILD_TESTS=ON >/dev/null
selection=(-R '^symmetric_' -LE '^(slow|compile)$')
mapfile -t tests < <(test_targets build "${selection[@]}")
[ ${#tests[@]} -gt 0 ] || exit 1
cmake --build build --parallel "$(calvorn_jobs)" --target "${tests[@]}"
(cd build && ctest --show-only=json-v1 "${selection[@]}") >build/emulated-cpus-tests.json

# Each test as ctest would run it (its command, folder and environment),
# under the emulator; a failing test's output is shown, the rest summarised.
python3 - build/emulated-cpus-tests.json "${models[@]}" <<'PY'
import json, os, subprocess, sys

tests = json.load(open(sys.argv[1]))["tests"]
failed = []
for entry in sys.argv[2:]:
    model, features = entry.split("=", 1)
    passed = 0
    for test in tests:
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        env = dict(os.environ, CALVORN_EXPECT_CPU_FEATURES=features)
        env.update(v.split("=", 1) for v in props.get("ENVIRONMENT", []))
        run = subprocess.run(["qemu-x86_64", "-cpu", model] + test["command"], env=env,
                             cwd=props.get("WORKING_DIRECTORY"), stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True, timeout=600)
        if run.returncode == 0:
            passed += 1
        else:
            failed.append(f"{model}: {test['name']}")
            print(f"--- {model}: {test['name']} exited {run.returncode}\n{run.stdout}")
    print(f"{model} ({features or 'none of the features'}): {passed} of {len(tests)} tests passed")
if failed:
    sys.exit("failed under the emulator: " + ", ".join(failed) +
             "\n(the models' features above are QEMU 7.2's; another version may offer others)")
PY
echo "emulated-cpus leg: ${#models[@]} models, ${#tests[@]} tests each, $((SECONDS - start)) s"
