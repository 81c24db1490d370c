#!/usr/bin/env bash
# What the tool says about itself: the manual's COMMANDS render as a list
# (each synopsis its own line, the description below it, with man -l), the
# key size rule reads the same in the help, the manual and the README, and
# the bash completion offers commands, options and choices.
. "$(dirname "$0")/lib.sh"
SOURCE=$(cd "$TEST_DIR/../.." && pwd)

rule="keys of 1017 to 1024 bits (keyUnits 1) or 2041 to 2048 bits (keyUnits 2)"
calvorn help key import >import.help
for text in import.help "$SOURCE/man/calvorn.1" "$SOURCE/README.md"; do
    grep -qF "$rule" "$text" && pass || fail "$(basename "$text"): the key size rule is not stated as '$rule'"
done

if command -v man >>"$QUIET" 2>&1; then
    MANWIDTH=250 man -l "$SOURCE/man/calvorn.1" 2>>"$QUIET" | sed -n '/^COMMANDS/,/^KEYS/p' >commands.txt
    for command in "key generate" "key import" "key export" "key show" digest crc16 "aes encrypt|decrypt" \
        "rsa encrypt|decrypt" "rsa sign" "rsa verify"; do
        tag=$(grep -n "^       $command " commands.txt | head -1)
        [ -n "$tag" ] || { fail "manual: no synopsis line for $command"; continue; }
        # The line after the synopsis is the description, indented further.
        next=$(sed -n "$(( ${tag%%:*} + 1 ))p" commands.txt)
        [[ $next == "              "[A-Z]* ]] && pass || fail "manual: $command's description runs into '${tag#*:}'"
    done
else
    echo "(no man: the manual's rendering is not checked)"
fi

# complete WORDS...: what the completion offers for the last word.
complete_words() {
    bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _calvorn; printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$SOURCE/tools/completion/calvorn.bash" "$@"
}
while IFS='|' read -r words want; do
    read -ra call <<<"$words"
    [ "$(complete_words "${call[@]}" "" | sort | tr '\n' ' ')" = "$want " ] && pass ||
        fail "completion of '$words': '$(complete_words "${call[@]}" "" | sort | tr '\n' ' ')', expected '$want'"
done <<'TABLE'
calvorn key|export generate import show
calvorn rsa sign --padding|oaep pkcs1 pss
calvorn key generate --bits|1024 2048
TABLE
[ "$(complete_words calvorn rsa verify --sig)" = --signature ] && pass || fail "completion of rsa verify --sig"
printf x >completable.file
[ "$(complete_words calvorn digest complet)" = completable.file ] && pass || fail "completion of digest's files"

finish
