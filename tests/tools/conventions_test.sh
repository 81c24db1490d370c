#!/usr/bin/env bash
# What every subcommand shares: --help, usage errors (exit 2), failures on
# standard error (exit 1), all-or-nothing outputs, file modes.
. "$(dirname "$0")/lib.sh"

commands=("key generate" "key import" "key export" "key show" "digest" "crc16"
          "aes encrypt" "aes decrypt" "rsa encrypt" "rsa decrypt" "rsa sign" "rsa verify")
for command in "${commands[@]}"; do
    read -ra words <<<"$command"
    exits "$command --help" 0 calvorn "${words[@]}" --help
    grep -q "^Usage: calvorn $command " last.out && pass || fail "$command --help: no usage line"
    refuses "$command: unknown option" 2 "unknown option --bogus" calvorn "${words[@]}" --bogus
done
exits "calvorn --help" 0 calvorn --help
for command in "${commands[@]}"; do
    grep -q "^  $command " last.out && pass || fail "overview lacks '$command'"
done
refuses "no command" 2 "Usage" calvorn
refuses "unknown command" 2 "unknown command" calvorn frobnicate
refuses "missing required option" 2 "--out is required" calvorn key generate
refuses "bad --bits" 2 "1024 or 2048" calvorn key generate --bits 512 --out k.rec
refuses "even exponent" 2 "odd" calvorn key generate --exponent 65536 --out k.rec
refuses "option twice" 2 "given twice" calvorn key show --in a --in b

# Modes: key files 0600 whatever the umask, public outputs follow the umask.
umask 022
calvorn key generate --bits 1024 --out key.rec 2>/dev/null
openssl genrsa -out ssl.pem 1024 2>/dev/null
calvorn key import --in ssl.pem --out imported.rec 2>/dev/null
calvorn key export --in key.rec --out private.pem
calvorn key export --in key.rec --out public.pem --public
printf 'hello' >msg
calvorn rsa encrypt --key key.rec --in msg --out msg.enc
calvorn rsa decrypt --key key.rec --in msg.enc --out msg.dec
for file in key.rec imported.rec private.pem msg.dec; do
    [ "$(stat -c %a "$file")" = 600 ] && pass || fail "$file has mode $(stat -c %a "$file"), not 600"
done
for file in public.pem msg.enc; do
    [ "$(stat -c %a "$file")" = 644 ] && pass || fail "$file has mode $(stat -c %a "$file"), not 644"
done
refuses "private key to standard output" 2 "only to a file" calvorn key export --in key.rec --out -
check "public key to standard output" calvorn key export --in key.rec --out - --public
grep -q 'BEGIN PUBLIC KEY' last.out && pass || fail "public key not printed"

# A failing command leaves an existing output as it was and no temporaries.
printf 'keep me' >existing.txt
cp existing.txt existing.orig
refuses "decrypt with the wrong padding" 1 "decryption failed" \
    calvorn rsa decrypt --key key.rec --padding oaep --in msg.enc --out existing.txt
same "failed decrypt kept the old output" existing.orig existing.txt
refuses "unreadable input" 1 "cannot open nothing.bin" calvorn rsa encrypt --key key.rec --in nothing.bin --out existing.txt
same "failed encrypt kept the old output" existing.orig existing.txt
leftovers=$(find . -name '.*.??????' | wc -l)
[ "$leftovers" -eq 0 ] && pass || fail "$leftovers temporary files left behind"
mkdir locked && chmod 500 locked
if [ "$(id -u)" -ne 0 ]; then
    refuses "unwritable directory" 1 "cannot create" calvorn rsa encrypt --key key.rec --in msg --out locked/x
fi
refuses "output into a missing directory" 1 "cannot create" calvorn rsa encrypt --key key.rec --in msg --out no/such/x

# Binary outputs are not written to a terminal.
if script -qec true /dev/null >/dev/null 2>&1; then
    script -qec "'$CALVORN' rsa encrypt --key key.rec --in msg" /dev/null >tty.out 2>&1
    grep -q "refusing to write binary data to a terminal" tty.out && pass || fail "ciphertext written to a terminal"
fi

finish
