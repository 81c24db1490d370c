#!/usr/bin/env bash
# Runs the README as a reader would: in a copy of the tree (committed and
# working files) with its own home folder, ./scripts/demo.sh first (the
# README's first line), then every sh block in order in one shell that stops
# at the first error, with the C host example saved as host.c. The block that
# installs the Debian packages runs only as root with CI set, and the
# packages are purged afterwards.
#   tests/readme/run.sh
set -euo pipefail
source_tree=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/calvorn-readme.XXXXXX")
chmod 755 "$scratch"  # the tool tests also run the built tool as another user
installs_packages=
[ "$(id -u)" -eq 0 ] && [ -n "${CI:-}" ] && installs_packages=1
cleanup() {
    if [ -n "$installs_packages" ]; then
        (cd "$source_tree" && . scripts/lib/common.sh &&
            apt_get purge -y -qq libcalvorn1 libcalvorn-dev calvorn-tools) >>"$scratch/purge.log" 2>&1 || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

tree=$scratch/tree
mkdir -p "$tree" "$scratch/home" "$scratch/blocks"
(cd "$source_tree" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 cp --parents -t "$tree" 2>>"$scratch/copy.log")
python3 "$source_tree/tests/readme/extract_blocks.py" "$tree/README.md" "$scratch/blocks"
cp "$scratch/blocks/host.c" "$tree/host.c"

# The driver sources each block in turn, so variables carry over as in one
# terminal session, and names the block that failed.
{
    echo 'set -euo pipefail'
    echo 'trap '\''echo "FAIL: README block from line $(head -1 "$block" | cut -d" " -f4) failed" >&2'\'' ERR'
    echo './scripts/demo.sh >demo.log'
    for block in "$scratch"/blocks/block-*.sh; do
        if grep -q 'apt-get install' "$block" && [ -z "$installs_packages" ]; then
            echo "echo '(skipped: $(head -1 "$block" | cut -c3-), it installs packages: root with CI=true only)'"
            continue
        fi
        echo "block=$block"
        echo "echo \"== \$(head -1 \"\$block\" | cut -c3-)\""
        echo '. "$block"'
    done
    echo 'echo "README: all blocks ran"'
} >"$scratch/driver.sh"
(cd "$tree" && HOME=$scratch/home bash "$scratch/driver.sh")

# Every build option in the tree has its row in the README's table.
options=$(cd "$source_tree" && git grep -hoE 'option\((CALVORN_[A-Z_]+)|set\((CALVORN_[A-Z_]+) [^)]*CACHE STRING' -- '*CMakeLists.txt' '*.cmake' |
    grep -oE 'CALVORN_[A-Z_]+' | sort -u)
[ -n "$options" ] || { echo "FAIL: no build option found in the tree" >&2; exit 1; }
for option in $options; do
    grep -q "^| \`$option\` |" "$source_tree/README.md" || { echo "FAIL: $option has no row in the README's build options" >&2; exit 1; }
done

# The README's second line: the test script refuses what it does not know.
if bash "$tree/scripts/test.sh" --al >"$scratch/refused.log" 2>&1; then
    echo "FAIL: scripts/test.sh --al was accepted" >&2
    exit 1
fi
grep -q "unknown argument" "$scratch/refused.log" || { echo "FAIL: test.sh --al: $(cat "$scratch/refused.log")" >&2; exit 1; }
echo "README test: passed"
