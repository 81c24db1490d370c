#!/usr/bin/env bash
# What every subcommand shares: -h/--help and 'calvorn help', usage errors
# (exit 2), failures on standard error (exit 1), standard output when --out
# is left out, nothing secret or binary on a terminal, file modes.
. "$(dirname "$0")/lib.sh"

commands=("key generate" "key import" "key export" "key show" "digest" "crc16"
          "aes encrypt" "aes decrypt" "rsa encrypt" "rsa decrypt" "rsa sign" "rsa verify")
for command in "${commands[@]}"; do
    read -ra words <<<"$command"
    for asked in "${words[*]} --help" "${words[*]} -h" "help ${words[*]}"; do
        read -ra call <<<"$asked"
        exits "calvorn $asked" 0 calvorn "${call[@]}"
        grep -q "^Usage: calvorn $command " last.out && pass || fail "calvorn $asked: no usage line"
    done
    refuses "$command: unknown option" 2 "unknown option --bogus" calvorn "${words[@]}" --bogus
done
for asked in --help -h help; do
    exits "calvorn $asked" 0 calvorn $asked
    for command in "${commands[@]}"; do
        grep -q "^  $command " last.out && pass || fail "calvorn $asked: overview lacks '$command'"
    done
done
exits "calvorn help rsa" 0 calvorn help rsa
[ "$(grep -c '^  rsa ' last.out)" = 4 ] && ! grep -q '^  key ' last.out && pass || fail "help rsa: not the rsa commands"
exits "calvorn --version" 0 calvorn --version
grep -qE '^calvorn [0-9]+\.[0-9]+\.[0-9]+$' last.out && pass || fail "--version: '$(cat last.out)'"
refuses "no command" 2 "Usage" calvorn
refuses "unknown command" 2 "unknown command" calvorn frobnicate
refuses "help on an unknown command" 2 "unknown command" calvorn help frobnicate
refuses "missing required option" 2 "--in is required" calvorn key show
refuses "bad --bits" 2 "1024 or 2048" calvorn key generate --bits 512 --out k.rec
refuses "even exponent" 2 "odd" calvorn key generate --exponent 65536 --out k.rec
refuses "option twice" 2 "given twice" calvorn key show --in a --in b

# Modes: key files 0600 whatever the umask, public outputs follow the umask.
umask 022
calvorn key generate --bits 1024 --out key.rec 2>>"$QUIET"
openssl genrsa -out ssl.pem 1024 2>>"$QUIET"
calvorn key import --in ssl.pem --out imported.rec 2>>"$QUIET"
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

# Without --out (or with --out -) every command writes to standard output
# the bytes it writes to a file.
head -c 32 /dev/urandom >aes.key
head -c 64 /dev/urandom >blocks.bin
calvorn aes encrypt --key-file aes.key --in blocks.bin --out blocks.enc
calvorn rsa sign --key key.rec --in msg --out msg.sig
# same_stdout DESCRIPTION FILE COMMAND...: standard output equals FILE.
same_stdout() {
    local what=$1 file=$2
    shift 2
    "$@" >no-out.bin 2>>"$QUIET" && "$@" --out - >dash-out.bin 2>>"$QUIET" || { fail "$what: failed"; return; }
    same "$what: without --out" "$file" no-out.bin
    same "$what: --out -" "$file" dash-out.bin
}
same_stdout "key export" private.pem calvorn key export --in key.rec
same_stdout "key export --public" public.pem calvorn key export --in key.rec --public
same_stdout "key import" imported.rec calvorn key import --in ssl.pem
same_stdout "aes encrypt" blocks.enc calvorn aes encrypt --key-file aes.key --in blocks.bin
same_stdout "aes decrypt" blocks.bin calvorn aes decrypt --key-file aes.key --in blocks.enc
same_stdout "rsa decrypt" msg calvorn rsa decrypt --key key.rec --in msg.enc
same_stdout "rsa sign" msg.sig calvorn rsa sign --key key.rec --in msg
calvorn key generate --bits 1024 >stdout.rec 2>>"$QUIET"
check "key generate: a record on standard output" calvorn key show --in stdout.rec
calvorn rsa encrypt --key key.rec --in msg >stdout.enc
check "rsa encrypt: a ciphertext on standard output" calvorn rsa decrypt --key key.rec --in stdout.enc --out stdout.dec
same "rsa encrypt: standard output decrypts" msg stdout.dec

# Standard input is read once: two inputs from '-' are a usage error.
refuses "verify: --in - and --signature -" 2 "cannot both read standard input" \
    calvorn rsa verify --key key.rec --in - --signature - <"$EMPTY"
refuses "sign: --key - and --in -" 2 "cannot both read standard input" calvorn rsa sign --key - --in - <"$EMPTY"
refuses "encrypt: --key - and --in -" 2 "cannot both read standard input" calvorn rsa encrypt --key - --in - <"$EMPTY"
refuses "aes: --key-file - and --in -" 2 "cannot both read standard input" \
    calvorn aes encrypt --key-file - --in - <"$EMPTY"
check "one input from '-' is fine" calvorn rsa verify --key key.rec --in - --signature msg.sig <msg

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

# Nothing binary or secret goes to a terminal, with or without --out -: a
# decrypted message may carry terminal control sequences. Text does.
# (script gives the command a terminal; its log stays in the scratch folder.)
printf '\033]52;c;Y2xpcGJvYXJk\a\033[2J' >escapes.txt
calvorn rsa encrypt --key key.rec --in escapes.txt --out escapes.enc
on_terminal() { script -qec "$1" typescript.log >tty.out 2>&1; }
if script -qec true typescript.log >>"$QUIET" 2>&1; then
    while IFS='|' read -r what words; do
        for out in "" " --out -"; do
            on_terminal "'$CALVORN' $words$out"
            grep -q "refusing to write .* to a terminal" tty.out && pass || fail "$what$out reached a terminal"
            grep -q $'\033' tty.out && fail "$what$out: escape sequences reached the terminal" || pass
        done
    done <<'TABLE'
rsa decrypt|rsa decrypt --key key.rec --in escapes.enc
aes decrypt|aes decrypt --key-file aes.key --in blocks.enc
rsa encrypt|rsa encrypt --key key.rec --in msg
aes encrypt|aes encrypt --key-file aes.key --in blocks.bin
rsa sign|rsa sign --key key.rec --in msg
key generate|key generate --bits 1024
key export|key export --in key.rec
TABLE
    on_terminal "'$CALVORN' key export --in key.rec --public"
    grep -q "BEGIN PUBLIC KEY" tty.out && pass || fail "public key PEM not printed on a terminal"
fi

# Every rsa command says that a public key alone is not enough, what to use
# with one, and the key size limit.
for command in encrypt decrypt sign verify; do
    calvorn rsa "$command" --help >help.txt
    grep -q "public key alone cannot be used" help.txt && grep -q "openssl " help.txt && pass ||
        fail "rsa $command --help: no word on public keys and OpenSSL"
    grep -q "keys of 1017 to 1024 bits (keyUnits 1) or 2041 to 2048 bits (keyUnits 2)" help.txt && pass ||
        fail "rsa $command --help: no key size rule"
done

finish
