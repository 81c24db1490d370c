#!/usr/bin/env bash
# A run ended by any signal whose default action ends the process leaves no
# temporary file (here: decrypted plaintext) and the target as it was, and
# ends by the signal (exit status 128 + signal). Each run decrypts a large
# sparse file and is signalled while it writes; a file size limit
# (ulimit -f) ends a run by SIGXFSZ the same way. Both with the new file
# nameless until it is complete (O_TMPFILE) and, on a file system without
# it (simulated by without_tmpfile.c), with a hidden name from the start.
. "$(dirname "$0")/lib.sh"
set -m  # background runs keep SIGINT, as an interactive shell's jobs do
ulimit -c 0  # SIGQUIT, SIGXCPU and SIGXFSZ dump core by default: no core files anywhere

head -c 16 /dev/urandom >aes.key
truncate -s 8G sparse.bin

# ended_cleanly WHAT STATUS SIGNAL: the run ended by SIGNAL and left nothing.
ended_cleanly() {
    local what=$1 status=$2 number
    number=$(kill -l "$3")
    [ "$status" -eq $((128 + number)) ] && pass || fail "$what: exit $status, expected $((128 + number))"
    [ -z "$(find . -maxdepth 1 -name '.plain.out.*')" ] && pass || fail "$what: temporary file left"
    [ "$(cat plain.out)" = "old plaintext" ] && pass || fail "$what: the target was changed"
}

# interrupt SIGNAL: start a run, wait until it has written 1 MiB, signal it.
interrupt() {
    local signal=$1 written=0
    printf 'old plaintext' >plain.out
    LD_PRELOAD=$preload "$CALVORN" aes decrypt --key-file aes.key --in sparse.bin --out plain.out &  # not the function: $! must be the tool
    local pid=$!
    for _ in $(seq 500); do
        written=$(awk '/^wchar:/ {print $2}' "/proc/$pid/io" 2>>"$QUIET")
        [ "${written:-0}" -gt 1048576 ] && break
        sleep 0.01
    done
    [ "${written:-0}" -gt 1048576 ] || { fail "SIG$signal$how: the run wrote nothing"; kill -KILL "$pid"; wait "$pid"; return; }
    if [ -n "$preload" ] && [ -z "$(find . -maxdepth 1 -name '.plain.out.??????')" ]; then
        fail "SIG$signal$how: no hidden temporary while it writes"
    fi
    kill "-$signal" "$pid"
    wait "$pid"
    ended_cleanly "SIG$signal$how" $? "$signal"
}
named=$(without_tmpfile)
[ -n "$named" ] || echo "(no C compiler, or a sanitizer build: the named-temporary runs are skipped)"
for preload in "" $named; do
    how=${preload:+, named temporary}
    for signal in INT TERM HUP PIPE QUIT USR1 USR2 ALRM XCPU XFSZ VTALRM PROF; do interrupt "$signal"; done
    printf 'old plaintext' >plain.out
    (ulimit -f 1024 && LD_PRELOAD=$preload exec "$CALVORN" aes decrypt --key-file aes.key --in sparse.bin --out plain.out)
    ended_cleanly "ulimit -f$how" $? XFSZ
done

# A reader that goes away: SIGPIPE ends the run quietly.
calvorn aes decrypt --key-file aes.key --in sparse.bin | head -c 16 >first.bin
status=${PIPESTATUS[0]}
[ "$status" -eq $((128 + $(kill -l PIPE))) ] && pass || fail "closed pipe: exit $status"
[ "$(stat -c %s first.bin)" = 16 ] && pass || fail "closed pipe: the reader got $(stat -c %s first.bin) bytes"

# A failure after the temporary was made leaves nothing either: standard
# input that ends inside a block.
head -c 100017 /dev/urandom | calvorn aes encrypt --key-file aes.key --in - --out partial.enc 2>fail.err
[ "${PIPESTATUS[1]}" -eq 1 ] && grep -q "100017 bytes is not a whole number" fail.err && pass ||
    fail "input ending inside a block: exit ${PIPESTATUS[1]}, '$(cat fail.err)'"
[ ! -e partial.enc ] && [ -z "$(find . -name '.partial.enc.*')" ] && pass || fail "a failed run left output"

finish
