# bash completion for calvorn: commands, each command's options, files for
# operands and file-valued options, and the fixed choices of the others.
_calvorn() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local first=${COMP_WORDS[1]:-} second=${COMP_WORDS[2]:-} options
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "key digest crc16 aes rsa help --help --version" -- "$cur"))
        return
    fi
    if [ "$COMP_CWORD" -eq 2 ]; then
        case $first in
            key) COMPREPLY=($(compgen -W "generate import export show" -- "$cur")); return ;;
            aes) COMPREPLY=($(compgen -W "encrypt decrypt" -- "$cur")); return ;;
            rsa) COMPREPLY=($(compgen -W "encrypt decrypt sign verify" -- "$cur")); return ;;
            help) COMPREPLY=($(compgen -W "key digest crc16 aes rsa" -- "$cur")); return ;;
        esac
    fi
    case $prev in
        --bits) COMPREPLY=($(compgen -W "1024 2048" -- "$cur")); return ;;
        --padding) COMPREPLY=($(compgen -W "pkcs1 oaep pss" -- "$cur")); return ;;
        --hash) COMPREPLY=($(compgen -W "raw md2 md4 md5 sha1 sha256" -- "$cur")); return ;;
        --init) COMPREPLY=($(compgen -W "arc modbus" -- "$cur")); return ;;
        --exponent) return ;;
        --in | --out | --key | --key-file | --signature | --password-file)
            COMPREPLY=($(compgen -f -- "$cur")); return ;;
    esac
    case "$first $second" in
        "key generate") options="--bits --exponent --out --force" ;;
        "key import") options="--in --out --password-file --force" ;;
        "key export") options="--in --out --public --force" ;;
        "key show") options="--in" ;;
        "aes encrypt" | "aes decrypt") options="--key-file --in --out" ;;
        "rsa encrypt" | "rsa decrypt") options="--key --public --private --padding --in --out" ;;
        "rsa sign") options="--key --public --private --padding --hash --digest --in --out" ;;
        "rsa verify") options="--key --public --private --padding --hash --digest --in --signature" ;;
        digest\ *) options="--sha1 --sha256" ;;
        crc16\ *) options="--init" ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
    elif [ "$first" = digest ] || [ "$first" = crc16 ]; then
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -o filenames -F _calvorn calvorn
