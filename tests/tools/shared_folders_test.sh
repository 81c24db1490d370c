#!/usr/bin/env bash
# Outputs in folders that others may write: in a sticky world-writable
# folder (made here), a link or a file planted by another user (nobody,
# through setpriv) is never followed or written, whatever the kernel's
# fs.protected_* settings; secrets never end up owned by another user;
# replacing breaks hard links as documented; a file in a folder its owner
# may not write is refused with a way out; and a record that appears while
# key generate runs is kept.
. "$(dirname "$0")/lib.sh"

head -c 16 /dev/urandom >aes.key
head -c 4096 /dev/urandom >plain.bin
calvorn aes encrypt --key-file aes.key --in plain.bin --out cipher.enc
decrypt_to() { calvorn aes decrypt --key-file aes.key --in cipher.enc --out "$1"; }

# A record created by someone else while key generate runs is kept: the
# record is put in place only if the name is still free (renameat2, or a
# hard link on a file system without it: without_tmpfile.c). The record
# that appears is made once the run holds its new file in the folder.
for preload in "" $(without_tmpfile); do
    rm -f race.rec
    LD_PRELOAD=$preload "$CALVORN" key generate --bits 2048 --out race.rec 2>race.err &
    pid=$!
    for _ in $(seq 1000); do
        ls -l "/proc/$pid/fd" 2>>"$QUIET" | grep -q -- "$WORK/" && break
        sleep 0.005
    done
    printf 'made meanwhile' >race.rec
    wait "$pid"
    status=$?
    [ "$status" -eq 1 ] && grep -q "race.rec exists; give --force" race.err && pass ||
        fail "record created during key generate${preload:+ (no RENAME_NOREPLACE)}: exit $status, '$(cat race.err)'"
    [ "$(cat race.rec)" = "made meanwhile" ] && [ -z "$(find . -name '.race.rec.*')" ] && pass ||
        fail "the record created meanwhile was replaced${preload:+ (no RENAME_NOREPLACE)}"
done

if [ "$(id -u)" -ne 0 ] || ! setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>>"$QUIET"; then
    echo "(not root, or no setpriv: the other-user cases are skipped)"
    finish
    exit
fi
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
chmod 755 "$WORK"
chmod 644 aes.key cipher.enc plain.bin
mkdir -m 1777 shared
printf 'root only' >secret.txt && chmod 600 secret.txt

# What another user plants in the shared folder is refused and stays as it was.
as_nobody ln -s ../secret.txt shared/link
as_nobody ln -s ../made-by-link shared/dangling
as_nobody sh -c 'printf planted >shared/planted && chmod 666 shared/planted'
refuses "a planted link" 1 "a link of another user in the shared folder shared .* is not followed" decrypt_to shared/link
[ "$(cat secret.txt)" = "root only" ] && pass || fail "the planted link's target was written"
refuses "a planted dangling link" 1 "is not followed" decrypt_to shared/dangling
[ ! -e made-by-link ] && pass || fail "the planted dangling link made a file"
refuses "a planted file" 1 "a file of another user in the shared folder shared .* is not written" decrypt_to shared/planted
refuses "a planted file, --force" 1 "is not written" \
    calvorn key generate --bits 1024 --force --out shared/planted
[ "$(cat shared/planted)" = planted ] && [ "$(stat -c %U shared/planted)" = nobody ] && pass ||
    fail "the planted file changed: $(stat -c %U shared/planted) '$(head -c 20 shared/planted)'"
# The folder's owner is trusted: its links are followed.
printf old >mine.out && ln -s ../mine.out shared/own-link
check "a link of the folder's owner" decrypt_to shared/own-link
same "the own link's target written" plain.bin mine.out

# Outside shared folders another user's file is replaced, but a secret
# never stays theirs; a public output keeps its owner when root writes it.
mkdir plain-folder
for kind in secret public; do
    printf old >"plain-folder/$kind" && chown nobody:nogroup "plain-folder/$kind" && chmod 664 "plain-folder/$kind"
done
check "over another user's file: secret" decrypt_to plain-folder/secret
[ "$(stat -c '%U %a' plain-folder/secret)" = "root 600" ] && pass ||
    fail "a secret over another user's file: $(stat -c '%U %a' plain-folder/secret)"
check "over another user's file: public" calvorn aes encrypt --key-file aes.key --in plain.bin --out plain-folder/public
[ "$(stat -c '%U %a' plain-folder/public)" = "nobody 664" ] && pass ||
    fail "a public output over another user's file: $(stat -c '%U %a' plain-folder/public)"

# Replacing gives the name a new file: a hard link keeps the old content.
printf old >linked && ln linked linked-too
check "over a hard-linked file" decrypt_to linked
same "the name gets the output" plain.bin linked
[ "$(cat linked-too)" = old ] && pass || fail "the other hard link changed"

# A writable file in a folder its owner may not write: refused, with the
# in-place way out named, which works.
mkdir locked && printf old >locked/mine && chown nobody locked/mine
if as_nobody "$CALVORN" --version >>"$QUIET" 2>&1; then
    refuses "a writable file in a locked folder" 1 \
        "cannot create locked/mine: Permission denied \(an existing file is replaced by a new one in its folder locked, which must be writable; '--out -' with '>locked/mine' writes it in place\)" \
        as_nobody "$CALVORN" aes decrypt --key-file aes.key --in cipher.enc --out locked/mine
    check "in place through the shell" as_nobody sh -c '"$1" aes decrypt --key-file aes.key --in cipher.enc --out - >locked/mine' _ "$CALVORN"
    same "written in place" plain.bin locked/mine
else
    echo "(the tool cannot run as nobody from where it was built: locked-folder cases skipped)"
fi
rm -rf shared plain-folder locked  # files of nobody, removed as root

finish
