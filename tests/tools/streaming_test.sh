#!/usr/bin/env bash
# Large inputs: aes streams any size in bounded memory, digest maps a
# regular file instead of copying it, and inputs above an export's length
# limit are refused with the limit named. The large files are sparse.
. "$(dirname "$0")/lib.sh"

head -c 16 /dev/urandom >aes.key
hexkey=$(xxd -p -c 32 aes.key)

# Several pieces and a last short one, from a file and from a pipe, are
# OpenSSL's ciphertext; and decrypt back.
head -c $((24 * 1024 * 1024 + 16)) /dev/urandom >pieces.bin
openssl enc -aes-128-ecb -nopad -K "$hexkey" -in pieces.bin -out want.enc
check "file in pieces" calvorn aes encrypt --key-file aes.key --in pieces.bin --out got.enc
same "file in pieces: OpenSSL's ciphertext" want.enc got.enc
cat pieces.bin | calvorn aes encrypt --key-file aes.key --in - >piped.enc
same "pipe in pieces: OpenSSL's ciphertext" want.enc piped.enc
check "decrypt in pieces" calvorn aes decrypt --key-file aes.key --in got.enc --out back.bin
same "decrypt in pieces: round trip" pieces.bin back.bin

# 1 GiB through aes: resident memory stays under 64 MiB. The ciphertext
# goes to a FIFO whose reader only checksums it.
truncate -s 1G big.bin
mkfifo sink
timeout 60 sh -c 'cksum <sink' >got.sum &  # ends even if the tool never opens the FIFO
/usr/bin/time -f %M -o aes.rss "$CALVORN" aes encrypt --key-file aes.key --in big.bin --out sink
wait
openssl enc -aes-128-ecb -nopad -K "$hexkey" -in big.bin | cksum >want.sum
same "1 GiB: OpenSSL's ciphertext" want.sum got.sum
rss=$(tail -1 aes.rss)
[ "$rss" -lt 65536 ] && pass || fail "aes on 1 GiB: $rss KiB resident, limit 65536"
echo "aes, 1 GiB: $rss KiB resident"

# 1 GiB through digest: the mapped file's pages aside, the tool's own
# (anonymous) memory stays under 64 MiB; sampled while it runs.
"$CALVORN" digest --sha256 big.bin >got.digest &
pid=$!
peak=0
while kb=$(awk '/^RssAnon:/ {print $2}' "/proc/$pid/status" 2>>"$QUIET") && [ -n "$kb" ]; do
    [ "$kb" -gt "$peak" ] && peak=$kb
    sleep 0.02
done
wait "$pid"
[ "$(cut -d' ' -f1 got.digest)" = "$(openssl dgst -sha256 -r big.bin | cut -d' ' -f1)" ] && pass ||
    fail "digest of 1 GiB differs from OpenSSL's"
[ "$peak" -gt 0 ] && [ "$peak" -lt 65536 ] && pass || fail "digest on 1 GiB: $peak KiB anonymous memory, limit 65536"
echo "digest, 1 GiB: $peak KiB anonymous memory at most"

# Above an export's length limit: refused before anything is read.
truncate -s $((1 << 31)) two-gib.bin
truncate -s $((1 << 32)) four-gib.bin
calvorn key generate --bits 1024 --out key.rec 2>>"$QUIET"
refuses "SHA-1 above 2^31 - 1" 1 "2147483648 bytes is too long; at most 2147483647 bytes" \
    calvorn digest --sha1 two-gib.bin
refuses "SHA-256 above 2^32 - 1" 1 "4294967296 bytes is too long; at most 4294967295 bytes" \
    calvorn digest --sha256 four-gib.bin
refuses "signing above the SHA-1 limit" 1 "at most 2147483647 bytes" \
    calvorn rsa sign --key key.rec --hash sha1 --in two-gib.bin --out x.sig
# Small whole inputs: a regular file is judged by its size before it is
# read, a pipe while it is read.
refuses "key file of 1 GiB" 1 "1073741824 bytes is too long; at most 1048576 bytes" \
    calvorn key import --in big.bin --out big.rec
head -c 40 /dev/urandom >long.key
refuses "AES key of 40 bytes from a pipe" 1 "standard input: 40 bytes is too long; at most 32 bytes" \
    sh -c 'cat long.key | "$1" aes encrypt --key-file - --in pieces.bin --out x.enc' sh "$CALVORN"

finish
