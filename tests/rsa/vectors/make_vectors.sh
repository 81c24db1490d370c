#!/usr/bin/env bash
# Makes the fixed test keys (once) and the recorded vectors, with the openssl
# command-line tool as the independent peer.
#   tests/rsa/vectors/make_vectors.sh            vectors from the existing keys
#   tests/rsa/vectors/make_vectors.sh --new-keys new keys first
# Keys: tests/rsa/fixtures/<name>.pem (PKCS#8). Vectors: rsa_vectors.txt, one
# per line: kind key hashId input-hex output-hex ("-" for nothing), where
# kind is
#   sign-v15      a PKCS#1 v1.5 signature over the digest (hashId 0 to 5)
#   encrypt-v15   a PKCS#1 v1.5 ciphertext of the message
#   encrypt-oaep  an OAEP ciphertext (SHA-256, MGF1-SHA-256, empty label)
#   sign-pss      an RSASSA-PSS signature (SHA-256, MGF1-SHA-256, salt 32)
set -euo pipefail
cd "$(dirname "$0")"
fixtures=../fixtures
out=rsa_vectors.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name bits e
keys=(
    "rsa1024 1024 65537"
    "rsa2048 2048 65537"
    "rsa1024_e3 1024 3"
    "rsa1024_e2p31m1 1024 2147483647"   # e = 2^31 - 1
    "rsa1024_e4octets 1024 2712847317"  # e = 0xa1b2c3d5: no octet zero
)

# Keys without vectors: moduli a few bits short of their block, and the
# shortest a PSS encoding takes (522 bits) and one bit less.
short_keys=("rsa1017 1017 65537" "rsa2041 2041 65537" "rsa1000 1000 65537" "rsa522 522 65537"
            "rsa521 521 65537")

# rsa1024_topff: a 1024-bit modulus whose leading octets are all 0xFF, so
# that a block beginning FF lies below n and reaches the decoding step. Its
# primes are 2^512 minus a 400-bit offset (the openssl tool tests them), the
# key is encoded by the openssl tool from its integers.
make_top_ff_key() {
    python3 - "$work/topff.conf" <<'PY'
import random, subprocess, sys
def is_prime(x):
    return b"is prime" in subprocess.run(["openssl", "prime", str(x)], capture_output=True).stdout
def prime_below_top(seed):
    x = ((1 << 512) - random.Random(seed).getrandbits(400)) | 1
    while not is_prime(x):
        x -= 2
    return x
p, q, e = prime_below_top(1), prime_below_top(2), 65537
phi = (p - 1) * (q - 1)
d = pow(e, -1, phi)
fields = [("version", 0), ("n", p * q), ("e", e), ("d", d), ("p", p), ("q", q),
          ("dP", d % (p - 1)), ("dQ", d % (q - 1)), ("qInv", pow(q, -1, p))]
with open(sys.argv[1], "w") as conf:
    conf.write("asn1=SEQUENCE:key\n[key]\n")
    conf.writelines(f"{name}=INTEGER:{value:#x}\n" for name, value in fields)
PY
    openssl asn1parse -genconf "$work/topff.conf" -noout -out "$work/topff.der"
    openssl pkey -inform DER -in "$work/topff.der" -out "$fixtures/rsa1024_topff.pem"
}

if [ "${1:-}" = "--new-keys" ]; then
    for entry in "${keys[@]}" "${short_keys[@]}"; do
        read -r name bits e <<<"$entry"
        openssl genpkey -quiet -algorithm RSA -pkeyopt "rsa_keygen_bits:$bits" \
            -pkeyopt "rsa_keygen_pubexp:$e" -out "$fixtures/$name.pem"
    done
    make_top_ff_key
fi

# hex FILE: its octets in hex, or "-" when it is empty.
hex() { if [ -s "$1" ]; then xxd -p "$1" | tr -d '\n'; else echo -n -; fi; }
# bytes N SEED: N reproducible bytes.
bytes() { printf '%*s' "$1" '' | tr ' ' '\0' | openssl enc -aes-128-ctr -nosalt -pbkdf2 -pass "pass:$2"; }

# MD2 has no implementation in OpenSSL 3, and OpenSSL 3.0's DigestInfo for
# MD4 carries the arc 2.3 instead of 2.4 (1.2.840.113549.2.4, RFC 1320): both
# DigestInfos are written here and signed as raw bytes.
md2_prefix=3020300c06082a864886f70d020205000410
md4_prefix=3020300c06082a864886f70d020405000410

{
    echo "# Made by make_vectors.sh with $(openssl version | cut -d' ' -f1-2)."
    echo "# kind key hashId input-hex output-hex"
    for entry in "${keys[@]}"; do
        read -r name bits _ <<<"$entry"
        key=$fixtures/$name.pem
        k=$((bits / 8))

        # hashId digest-length pkeyutl-digest (empty: raw)
        for sig in "0 20 -" "1 16 md2" "2 16 md4" "3 16 md5" "4 20 sha1" "5 32 sha256"; do
            read -r hashId len md <<<"$sig"
            bytes "$len" "$name-sign-$hashId" >"$work/digest"
            case $md in
            -) cp "$work/digest" "$work/tbs"; opts=() ;;
            md2) { echo -n "$md2_prefix" | xxd -r -p; cat "$work/digest"; } >"$work/tbs"; opts=() ;;
            md4) { echo -n "$md4_prefix" | xxd -r -p; cat "$work/digest"; } >"$work/tbs"; opts=() ;;
            *) cp "$work/digest" "$work/tbs"; opts=(-pkeyopt "digest:$md") ;;
            esac
            openssl pkeyutl -sign -inkey "$key" "${opts[@]}" -pkeyopt rsa_padding_mode:pkcs1 \
                -in "$work/tbs" -out "$work/sig"
            echo "sign-v15 $name $hashId $(hex "$work/digest") $(hex "$work/sig")"
        done

        # message lengths: empty, short, the longest
        for len in 0 13 $((k - 11)); do
            bytes "$len" "$name-v15-$len" >"$work/msg"
            openssl pkeyutl -encrypt -inkey "$key" -pkeyopt rsa_padding_mode:pkcs1 \
                -in "$work/msg" -out "$work/ct"
            echo "encrypt-v15 $name - $(hex "$work/msg") $(hex "$work/ct")"
        done
        for len in 0 13 $((k - 66)); do
            bytes "$len" "$name-oaep-$len" >"$work/msg"
            openssl pkeyutl -encrypt -inkey "$key" -pkeyopt rsa_padding_mode:oaep \
                -pkeyopt rsa_oaep_md:sha256 -pkeyopt rsa_mgf1_md:sha256 -in "$work/msg" -out "$work/ct"
            echo "encrypt-oaep $name - $(hex "$work/msg") $(hex "$work/ct")"
        done

        bytes 32 "$name-pss" >"$work/digest"
        openssl pkeyutl -sign -inkey "$key" -pkeyopt digest:sha256 -pkeyopt rsa_padding_mode:pss \
            -pkeyopt rsa_pss_saltlen:32 -pkeyopt rsa_mgf1_md:sha256 -in "$work/digest" -out "$work/sig"
        echo "sign-pss $name - $(hex "$work/digest") $(hex "$work/sig")"
    done
} >"$out"
echo "wrote $(grep -vc '^#' "$out") vectors to $out"
