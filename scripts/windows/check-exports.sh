#!/usr/bin/env bash
# Checks a built calvorn.dll from its PE headers (objdump -p):
#   scripts/windows/check-exports.sh x86_64|i686 [DLL]
# - the export table holds exactly the nine names, numbered 1 to 9 in
#   alphabetical order, each at its own address;
# - the DLL imports system DLLs only (the runtimes and Mbed TLS are inside);
# - on i686, no export removes its own arguments (ret $N): the caller does.
set -euo pipefail
cd "$(dirname "$0")/../.."

arch=${1:?usage: check-exports.sh x86_64|i686 [DLL]}
dll=${2:-build-windows/$arch/src/calvorn.dll}
objdump=$arch-w64-mingw32-objdump
# The export names, numbered from 1 in alphabetical order.
expected=$(LC_ALL=C sort tests/frame/exports.txt | grep -n . | tr : ' ')
count=$(wc -l <<<"$expected")
system_dlls='^(KERNEL32|msvcrt|ADVAPI32|bcrypt)\.dll$'

headers=$("$objdump" -p "$dll")
status=0
fail() { echo "FAIL ($arch): $*" >&2; status=1; }

# objdump lists the name table as "[index] name", the index counting from
# the ordinal base.
base=$(sed -n 's/^Export Address Table -- Ordinal Base \([0-9]*\).*/\1/p' <<<"$headers")
actual=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' <<<"$headers" |
    while read -r index name; do echo "$((index + ${base:-0})) $name"; done | sort -n)
[ "$actual" = "$expected" ] || fail "export names and numbers:"$'\n'"$actual"

addresses=$(sed -n '/^Export Address Table --/,/^$/s/^\s*\[ *[0-9]*\] +base\[ *[0-9]*\] \([0-9a-f]*\) Export RVA$/\1/p' <<<"$headers")
[ "$(sort -u <<<"$addresses" | wc -l)" -eq "$count" ] && [ "$(wc -l <<<"$addresses")" -eq "$count" ] ||
    fail "expected $count export addresses, one per function:"$'\n'"$addresses"

imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
while read -r import; do
    [[ "$import" =~ $system_dlls ]] || fail "imports a non-system DLL: $import"
done <<<"$imports"

if [ "$arch" = i686 ]; then
    for name in $(cut -d' ' -f2 <<<"$expected"); do
        code=$("$objdump" -d --no-show-raw-insn --disassemble="_$name" "$dll")
        grep -q "<_$name>:" <<<"$code" || fail "no code found for $name"
        if grep -Eq '\sret\s+\$' <<<"$code"; then fail "$name pops its own arguments"; fi
    done
fi

[ $status -eq 0 ] && echo "$arch: nine exports numbered 1-9; imports: $(tr '\n' ' ' <<<"$imports")"
exit $status
