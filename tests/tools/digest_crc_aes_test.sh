#!/usr/bin/env bash
# digest, crc16 and aes against OpenSSL, coreutils and published check values.
. "$(dirname "$0")/lib.sh"

# Digests: OpenSSL's values, and sha*sum -c reads the tool's lines, also for
# awkward names.
: >empty.bin
head -c 100000 /dev/urandom >"with space.bin"
printf 'abc' >'back\slash'
printf 'x' >$'new\nline'
files=(empty.bin "with space.bin" 'back\slash' $'new\nline')
for hash in sha1 sha256; do
    for file in "${files[@]}"; do
        want=$(openssl dgst "-$hash" -r "$file" | sed 's/^\\//' | cut -d' ' -f1)
        got=$(calvorn digest "--$hash" "$file" | sed 's/^\\//' | cut -d' ' -f1)
        [ "$got" = "$want" ] && pass || fail "$hash of '$file': $got, OpenSSL $want"
    done
    calvorn digest "--$hash" "${files[@]}" >"sums.$hash"
    check "${hash}sum -c reads the output" "${hash}sum" -c --strict "sums.$hash"
    got=$(calvorn digest "--$hash" <"with space.bin")
    want=$(openssl dgst "-$hash" -r <"with space.bin" | cut -d' ' -f1)
    [ "$got" = "$want  -" ] && pass || fail "$hash of standard input: '$got'"
done
refuses "one file missing" 1 "cannot open missing.bin" calvorn digest --sha256 missing.bin
exits "the others are still hashed" 1 calvorn digest --sha256 missing.bin empty.bin
said "... and printed" "$(openssl dgst -sha256 -r empty.bin | cut -d' ' -f1)  empty.bin"
refuses "no algorithm" 2 "--sha1 and --sha256" calvorn digest empty.bin

# CRC-16: the catalogue check values of CRC-16/ARC and CRC-16/MODBUS, and a
# file longer than one read against a bitwise reference.
printf '123456789' >check.txt
for init in "arc bb3d" "0x0000 bb3d" "modbus 4b37" "0xFFFF 4b37"; do
    set -- $init
    got=$(calvorn crc16 --init "$1" check.txt)
    [ "$got" = "$2  check.txt" ] && pass || fail "crc16 --init $1: '$got', expected $2"
done
[ "$(calvorn crc16 check.txt)" = "bb3d  check.txt" ] && pass || fail "crc16 default is not CRC-16/ARC"
head -c 2500000 /dev/urandom >long.bin
want=$(python3 -c '
import sys
crc = 0x1D0F
for b in open(sys.argv[1], "rb").read():
    crc ^= b
    for _ in range(8):
        crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
print("%04x" % crc)' long.bin)
[ "$(calvorn crc16 --init 0x1d0f long.bin)" = "$want  long.bin" ] && pass || fail "crc16 of a long file"
refuses "bad --init" 2 "--init must be" calvorn crc16 --init 0x10000 check.txt

# AES-ECB: the same bytes as OpenSSL for each key size, both directions.
head -c 4096 /dev/urandom >plain.bin
for bytes in 16 24 32; do
    head -c "$bytes" /dev/urandom >"aes$bytes.key"
    hexkey=$(xxd -p -c 64 "aes$bytes.key")
    cipher=aes-$((bytes * 8))-ecb
    check "aes $bytes: encrypt" calvorn aes encrypt --key-file "aes$bytes.key" --in plain.bin --out "c$bytes.bin"
    openssl enc "-$cipher" -nopad -K "$hexkey" -in plain.bin -out "ssl$bytes.bin"
    same "aes $bytes: OpenSSL's ciphertext" "ssl$bytes.bin" "c$bytes.bin"
    check "aes $bytes: decrypt" calvorn aes decrypt --key-file "aes$bytes.key" --in "ssl$bytes.bin" --out "p$bytes.bin"
    same "aes $bytes: round trip" plain.bin "p$bytes.bin"
done
head -c 17 plain.bin >odd.bin
refuses "aes: not whole blocks" 1 "not a whole number of 16-byte blocks" \
    calvorn aes encrypt --key-file aes16.key --in odd.bin --out odd.enc
head -c 20 /dev/urandom >aes20.key
refuses "aes: key of 20 bytes" 1 "not an AES key" calvorn aes encrypt --key-file aes20.key --in plain.bin --out x.enc
[ ! -e odd.enc ] && [ ! -e x.enc ] && pass || fail "a refused aes call left an output"
check "aes: empty input" calvorn aes encrypt --key-file aes16.key --in empty.bin --out empty.enc
[ -e empty.enc ] && [ ! -s empty.enc ] && pass || fail "empty input does not give an empty output"

finish
