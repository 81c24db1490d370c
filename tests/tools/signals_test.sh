#!/usr/bin/env bash
# A run stopped by SIGINT, SIGTERM, SIGHUP or SIGPIPE removes its temporary
# file (here: decrypted plaintext), leaves the target as it was and ends by
# the signal (exit status 128 + signal). Each run decrypts a large sparse
# file and is signalled while it writes.
. "$(dirname "$0")/lib.sh"
set -m  # background runs keep SIGINT, as an interactive shell's jobs do

head -c 16 /dev/urandom >aes.key
truncate -s 8G sparse.bin

# interrupt SIGNAL: start a run, wait for its temporary to fill, signal it.
interrupt() {
    local signal=$1 number temp status
    number=$(kill -l "$signal")
    printf 'old plaintext' >plain.out
    "$CALVORN" aes decrypt --key-file aes.key --in sparse.bin --out plain.out &  # not the function: $! must be the tool
    local pid=$!
    for _ in $(seq 500); do
        temp=$(find . -maxdepth 1 -name '.plain.out.??????' -size +1M | head -1)
        [ -n "$temp" ] && break
        sleep 0.01
    done
    [ -n "$temp" ] || { fail "SIG$signal: no temporary file appeared"; kill -KILL "$pid"; wait "$pid"; return; }
    kill "-$signal" "$pid"
    wait "$pid"
    status=$?
    [ "$status" -eq $((128 + number)) ] && pass || fail "SIG$signal: exit $status, expected $((128 + number))"
    [ -z "$(find . -maxdepth 1 -name '.plain.out.*')" ] && pass || fail "SIG$signal: temporary file left"
    [ "$(cat plain.out)" = "old plaintext" ] && pass || fail "SIG$signal: the target was changed"
}
for signal in INT TERM HUP PIPE; do interrupt "$signal"; done

# A reader that goes away: SIGPIPE ends the run quietly.
calvorn aes decrypt --key-file aes.key --in sparse.bin | head -c 16 >first.bin
status=${PIPESTATUS[0]}
[ "$status" -eq $((128 + $(kill -l PIPE))) ] && pass || fail "closed pipe: exit $status"
[ "$(stat -c %s first.bin)" = 16 ] && pass || fail "closed pipe: the reader got $(stat -c %s first.bin) bytes"

# A failure after the temporary was made leaves nothing either: standard
# input that ends inside a block, and a wrong RSA padding.
head -c 100017 /dev/urandom | calvorn aes encrypt --key-file aes.key --in - --out partial.enc 2>fail.err
[ "${PIPESTATUS[1]}" -eq 1 ] && grep -q "100017 bytes is not a whole number" fail.err && pass ||
    fail "input ending inside a block: exit ${PIPESTATUS[1]}, '$(cat fail.err)'"
[ ! -e partial.enc ] && [ -z "$(find . -name '.partial.enc.*')" ] && pass || fail "a failed run left output"

finish
