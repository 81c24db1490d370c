#!/usr/bin/env bash
# Inputs and outputs that are not plain files: files that report size 0 and
# still have content (/proc), pipes around the size at which digest stops
# reading whole, a file that shrinks while it is hashed, a folder given as
# input; and standard output full (a /dev/full node made here with mknod)
# or closed, which fail with the system's reason like coreutils' tools.
. "$(dirname "$0")/lib.sh"

calvorn key generate --bits 1024 --out key.rec 2>>"$QUIET"
calvorn key export --in key.rec --public --out pub.pem
calvorn key export --in key.rec --out key.pem

# /proc/version says its size is 0: it is read to its end all the same.
[ "$(stat -c %s /proc/version)" = 0 ] && [ -n "$(head -c 1 /proc/version)" ] || echo "(/proc/version reports its size here)"
cp /proc/version version.copy
for hash in sha1 sha256; do
    want=$(openssl dgst "-$hash" -r version.copy | cut -d' ' -f1)
    exits "digest --$hash of /proc/version" 0 calvorn digest "--$hash" /proc/version
    said "digest --$hash of /proc/version" "$want  /proc/version"
done
check "sign /proc/version" calvorn rsa sign --key key.rec --in /proc/version --out version.sig
check "OpenSSL verifies the signature over /proc/version" openssl dgst -sha256 -verify pub.pem -signature version.sig version.copy
openssl dgst -sha256 -sign key.pem -out openssl.sig version.copy
exits "verify OpenSSL's signature over /proc/version" 0 calvorn rsa verify --key key.rec --in /proc/version --signature openssl.sig
said "verify OpenSSL's signature over /proc/version" "Verified OK"
python3 -c 'import sys
crc = 0
for b in open("version.copy", "rb").read():
    crc ^= b
    for _ in range(8): crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
print("%04x  /proc/version" % crc)' >want.crc
exits "crc16 of /proc/version" 0 calvorn crc16 /proc/version
said "crc16 of /proc/version" "$(cat want.crc)"

# Pipes: up to 8 MiB hashed in one call of the library, longer ones as they
# are read; either way the digest of the same bytes as a file (mapped, one
# call of the library) and OpenSSL's.
head -c $((8 * 1024 * 1024 + 1)) /dev/urandom >stream.bin
for size in 0 1 $((8 * 1024 * 1024 - 1)) $((8 * 1024 * 1024)) $((8 * 1024 * 1024 + 1)); do
    head -c "$size" stream.bin >part.bin
    for hash in sha1 sha256; do
        want=$(openssl dgst "-$hash" -r part.bin | cut -d' ' -f1)
        from_file=$(calvorn digest "--$hash" part.bin | cut -d' ' -f1)
        from_pipe=$(cat part.bin | calvorn digest "--$hash" | cut -d' ' -f1)
        [ "$from_file" = "$want" ] && [ "$from_pipe" = "$want" ] && pass ||
            fail "$hash of $size bytes: file $from_file, pipe $from_pipe, OpenSSL $want"
    done
done

# A file that shrinks while it is mapped and hashed: an error that says so,
# not SIGBUS. Retried with a larger file if the digest was done first.
for size in 1G 4000M; do
    rm -f shrinking.bin && truncate -s "$size" shrinking.bin
    "$CALVORN" digest --sha256 shrinking.bin >shrink.out 2>shrink.err &
    pid=$!
    sleep 0.05
    truncate -s 4096 shrinking.bin
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || break
done
[ "$status" -eq 1 ] && grep -q "shrinking.bin: changed from [0-9]* to 4096 bytes while it was read" shrink.err &&
    [ ! -s shrink.out ] && pass || fail "a file that shrank: exit $status, '$(cat shrink.err)'"
rm -f shrinking.bin

# A folder as input: the same message from every command.
mkdir folder
refuses "digest of a folder" 1 "cannot read folder: Is a directory" calvorn digest --sha256 folder
refuses "crc16 of a folder" 1 "cannot read folder: Is a directory" calvorn crc16 folder
refuses "an empty --init" 2 "--init must be" calvorn crc16 --init '' "$EMPTY"

# Standard output full or closed: every command that prints fails with the
# system's reason (coreutils' tools exit 1 the same way).
printf 'hello' >msg
calvorn rsa sign --key key.rec --in msg --out msg.sig
head -c 16 /dev/urandom >aes.key
if mknod full c 1 7 2>>"$QUIET"; then
    full_target=full
else
    echo "(mknod not allowed here: /dev/full itself stands in)"
    full_target=/dev/full
fi
while IFS='|' read -r what words; do
    read -ra call <<<"$words"
    "$CALVORN" "${call[@]}" >"$full_target" 2>full.err
    status=$?
    [ "$status" -eq 1 ] && grep -q "cannot write standard output: No space left on device" full.err && pass ||
        fail "$what into a full device: exit $status, '$(cat full.err)'"
    "$CALVORN" "${call[@]}" >&- 2>closed.err
    status=$?
    [ "$status" -eq 1 ] && grep -q "cannot write standard output: Bad file descriptor" closed.err && pass ||
        fail "$what with standard output closed: exit $status, '$(cat closed.err)'"
done <<'TABLE'
digest|digest --sha256 msg
crc16|crc16 msg
key show|key show --in key.rec
rsa verify|rsa verify --key key.rec --in msg --signature msg.sig
help|help
command help|digest --help
--version|--version
aes to standard output|aes encrypt --key-file aes.key --in aes.key
key export|key export --in key.rec --public
TABLE
rm -f full
# A closed standard input is an error too, not an empty message, and no
# file opened meanwhile takes its place.
refuses "digest of a closed standard input" 1 "cannot read standard input: Bad file descriptor" \
    calvorn digest --sha256 <&-

finish
