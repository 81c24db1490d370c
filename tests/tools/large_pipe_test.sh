#!/usr/bin/env bash
# digest of a 1 GiB pipe: OpenSSL's digest, in bounded memory (GNU time's
# maximum resident size under 64 MiB); and a pipe longer than the SHA-1
# export takes is refused with the limit named, as a file would be.
# Labelled slow: the stream is hashed at Mbed TLS's speed.
. "$(dirname "$0")/lib.sh"

head -c $((1 << 30)) /dev/zero | openssl dgst -sha256 -r | cut -d' ' -f1 >want.sum
head -c $((1 << 30)) /dev/zero | /usr/bin/time -f %M -o pipe.rss "$CALVORN" digest --sha256 >got.sum
[ "$(cut -d' ' -f1 got.sum)" = "$(cat want.sum)" ] && pass || fail "1 GiB pipe: $(cat got.sum), OpenSSL $(cat want.sum)"
rss=$(tail -1 pipe.rss)
[ "$rss" -lt 65536 ] && pass || fail "digest of a 1 GiB pipe: $rss KiB resident, limit 65536"
echo "digest of a 1 GiB pipe: $rss KiB resident at most"

head -c $((1 << 31)) /dev/zero | "$CALVORN" digest --sha1 >long.out 2>long.err
status=${PIPESTATUS[1]}
[ "$status" -eq 1 ] && grep -q "standard input: 2147483648 bytes is too long; at most 2147483647 bytes: HASH_1_Encrypt" long.err &&
    [ ! -s long.out ] && pass || fail "SHA-1 of a 2 GiB pipe: exit $status, '$(cat long.err)'"

finish
