#!/usr/bin/env bash
# Where outputs go: regular files through a temporary renamed into place
# (the old mode kept), links followed, devices, FIFOs and open descriptors
# written directly and never replaced, unwritable targets refused, key files
# kept unless --force. Device nodes, FIFOs and links are made here, in the
# scratch folder.
. "$(dirname "$0")/lib.sh"

calvorn key generate --bits 1024 --out key.rec 2>>"$QUIET"
head -c 16 /dev/urandom >aes.key
head -c 4096 /dev/urandom >plain.bin
calvorn aes encrypt --key-file aes.key --in plain.bin --out want.enc
encrypt_to() { calvorn aes encrypt --key-file aes.key --in plain.bin --out "$1"; }
no_temporaries() {
    local left
    left=$(find . -name '.*.??????' | wc -l)
    [ "$left" -eq 0 ] && pass || fail "$1: $left temporary files left"
}

# An existing regular file is replaced whole and keeps its mode; a new one
# follows the umask (0600 for secrets).
umask 022
printf 'old' >existing.enc && chmod 640 existing.enc
check "existing file" encrypt_to existing.enc
same "existing file: new content" want.enc existing.enc
[ "$(stat -c %a existing.enc)" = 640 ] && pass || fail "existing file: mode $(stat -c %a existing.enc), not 640"
printf 'old' >existing.dec && chmod 644 existing.dec
check "existing file, secret output" calvorn aes decrypt --key-file aes.key --in want.enc --out existing.dec
[ "$(stat -c %a existing.dec)" = 600 ] && pass || fail "plaintext over a 0644 file: mode $(stat -c %a existing.dec)"

# Links are followed, relative to the link's folder: the link stays, its
# target is written. A link to nothing is refused, as cp refuses it.
printf 'old' >target.enc
mkdir sub && ln -s ../target.enc sub/link.enc && ln -s sub/link.enc link.enc
ln -s ../dangling.enc sub/dangling-link
check "through two links" encrypt_to link.enc
[ -L link.enc ] && [ -L sub/link.enc ] && pass || fail "a link was replaced"
same "the links' target written" want.enc target.enc
refuses "through a dangling link" 1 "not writing through the dangling link sub/dangling-link" encrypt_to sub/dangling-link
[ -L sub/dangling-link ] && [ ! -e dangling.enc ] && pass || fail "dangling link: something was created"

# Devices and FIFOs are written, never replaced.
if mknod null-device c 1 3 2>>"$QUIET" && : >null-device 2>>"$QUIET"; then
    check "into a device node" encrypt_to null-device
    [ -c null-device ] && pass || fail "the device node was replaced"
else
    echo "(mknod not allowed here: device case skipped)"
fi
mkfifo fifo
timeout 20 cat fifo >from-fifo &  # ends even if the tool never opens the FIFO
check "into a FIFO" encrypt_to fifo
wait
[ -p fifo ] && pass || fail "the FIFO was replaced"
same "the FIFO's reader got the ciphertext" want.enc from-fifo

# Open descriptors: a name for our standard output (a link made here to
# /proc/self/fd/1, as /dev/stdout is) into a redirected file, appended and
# not replaced; and a process substitution.
printf 'head' >redirected && cp redirected want-appended && cat want.enc >>want-appended
inode=$(stat -c %i redirected)
ln -s /proc/self/fd/1 stdout-link
check "--out naming standard output" sh -c '"$1" aes encrypt --key-file aes.key --in plain.bin --out stdout-link >>redirected' _ "$CALVORN"
same "standard output appended to the redirection" want-appended redirected
[ "$(stat -c %i redirected)" = "$inode" ] && [ -L stdout-link ] && pass || fail "standard output: a file was replaced"
check "--out to a process substitution" encrypt_to >(cat >substituted)
wait
sleep 0.2
same "process substitution got the ciphertext" want.enc substituted

# Targets that may not be written are refused with the system's reason and
# left as they were.
refuses "a directory" 1 "Is a directory" encrypt_to sub
refuses "a missing folder" 1 "No such file or directory" encrypt_to missing/x.enc
printf 'keep' >readonly.enc && chmod 444 readonly.enc && cp readonly.enc readonly.orig
if [ "$(id -u)" -eq 0 ]; then
    # As root every file is writable: run as another user.
    chmod 755 "$WORK" && chown nobody readonly.enc
    as_user() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
    chmod 644 want.enc plain.bin aes.key
else
    as_user() { "$@"; }
fi
if as_user "$CALVORN" --version >>"$QUIET" 2>&1; then
    refuses "a read-only file" 1 "cannot write readonly.enc: Permission denied" \
        as_user "$CALVORN" aes encrypt --key-file aes.key --in plain.bin --out readonly.enc
    same "the read-only file is unchanged" readonly.orig readonly.enc
    mkdir locked && chmod 555 locked
    refuses "an unwritable folder" 1 "cannot create locked/x.enc: Permission denied" \
        as_user "$CALVORN" aes encrypt --key-file aes.key --in plain.bin --out locked/x.enc
else
    echo "(the tool cannot be run as another user from where it was built: permission cases skipped)"
fi
no_temporaries "refused targets"

# Key records and private PEM files are kept unless --force; public outputs
# are replaced.
calvorn key export --in key.rec --out private.pem
openssl genrsa -out other.pem 1024 2>>"$QUIET"
while IFS='|' read -r what target words; do
    read -ra call <<<"$words"
    cp "$target" before
    refuses "$what: existing file kept" 1 "exists; give --force" calvorn "${call[@]}" --out "$target"
    same "$what: unchanged" before "$target"
    check "$what: --force replaces it" calvorn "${call[@]}" --out "$target" --force
    cmp -s before "$target" && fail "$what: --force did not replace it" || pass
done <<'TABLE'
key generate|key.rec|key generate --bits 1024
key import|key.rec|key import --in other.pem
key export|private.pem|key export --in key.rec
TABLE
calvorn key export --in key.rec --public --out public.pem
check "a public key is replaced without --force" calvorn key export --in key.rec --public --out public.pem
no_temporaries "key files"

finish
