#!/usr/bin/env bash
# Key records from keys made by OpenSSL (PKCS#1 and PKCS#8, PEM and DER,
# 1024 and 2048 bits, encrypted ones, one whose d fails the product rule),
# from the tool's own generator, and back to PEM: each record is compared
# with OpenSSL's view of the key and used with OpenSSL as the peer.
. "$(dirname "$0")/lib.sh"
parts() { python3 "$TEST_DIR/key_parts.py" "$@"; }

echo "a message for the peer" >msg.txt
printf 'correct horse battery\n' >pw.txt

# uses NAME KEY.rec PEER.pem: the record encrypts and signs for OpenSSL.
uses() {
    local name=$1 rec=$2 peer=$3
    check "$name: key show" calvorn key show --in "$rec"
    check "$name: v1.5 encrypt" calvorn rsa encrypt --key "$rec" --in msg.txt --out "$name.v15"
    check "$name: OpenSSL opens v1.5" openssl pkeyutl -decrypt -inkey "$peer" -in "$name.v15" -out "$name.v15.txt"
    same "$name: v1.5 message" msg.txt "$name.v15.txt"
    check "$name: OAEP encrypt" calvorn rsa encrypt --key "$rec" --padding oaep --in msg.txt --out "$name.oaep"
    check "$name: OpenSSL opens OAEP" openssl pkeyutl -decrypt -inkey "$peer" -in "$name.oaep" -out "$name.oaep.txt" \
        -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha256 -pkeyopt rsa_mgf1_md:sha256
    same "$name: OAEP message" msg.txt "$name.oaep.txt"
    check "$name: PSS sign" calvorn rsa sign --key "$rec" --padding pss --in msg.txt --out "$name.pss"
    check "$name: OpenSSL verifies PSS" openssl dgst -sha256 -prverify "$peer" -signature "$name.pss" \
        -sigopt rsa_padding_mode:pss -sigopt rsa_pss_saltlen:32 msg.txt
}

# imports NAME KEY PEER [import options...]: import KEY, compare the record
# with PEER (the same key, unencrypted) and use it.
imports() {
    local name=$1 key=$2 peer=$3
    shift 3
    check "$name: import" calvorn key import --in "$key" --out "$name.rec" "$@"
    check "$name: record holds the key" parts match "$peer" "$name.rec"
    uses "$name" "$name.rec" "$peer"
}

openssl genrsa -traditional -out k1024.pkcs1.pem 1024 2>>"$QUIET"
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out k2048.pkcs8.pem 2>>"$QUIET"
openssl rsa -in k2048.pkcs8.pem -traditional -outform DER -out k2048.pkcs1.der 2>>"$QUIET"
openssl pkcs8 -topk8 -nocrypt -in k1024.pkcs1.pem -outform DER -out k1024.pkcs8.der
openssl rsa -in k2048.pkcs8.pem -traditional -aes256 -passout file:pw.txt -out k2048.enc.pem 2>>"$QUIET"
openssl pkcs8 -topk8 -v2 des3 -in k1024.pkcs1.pem -passout file:pw.txt -outform DER -out k1024.enc.der

imports pkcs1-pem-1024 k1024.pkcs1.pem k1024.pkcs1.pem
imports pkcs8-pem-2048 k2048.pkcs8.pem k2048.pkcs8.pem
imports pkcs1-der-2048 k2048.pkcs1.der k2048.pkcs8.pem
imports pkcs8-der-1024 k1024.pkcs8.der k1024.pkcs1.pem
imports encrypted-pem-2048 k2048.enc.pem k2048.pkcs8.pem --password-file pw.txt
imports encrypted-der-1024 k1024.enc.der k1024.pkcs1.pem --password-file pw.txt

# A key whose d is reduced modulo lcm(p-1, q-1) and fails the product rule:
# the library refuses it as it is, the record's recomputed d works.
for _ in 1 2 3 4 5 6 7 8 9 10; do
    openssl genrsa -out lcm-src.pem 1024 2>>"$QUIET"
    parts lcm-key lcm-src.pem lcm.der && parts lcm-only lcm.der && break
done
check "lcm key: its d fails the product rule" parts lcm-only lcm.der
imports lcm-1024 lcm.der lcm.der

# Fresh keys, exported back to PEM for the peer.
for bits in 1024 2048; do
    check "generate $bits" calvorn key generate --bits "$bits" --out "gen$bits.rec"
    check "export $bits" calvorn key export --in "gen$bits.rec" --out "gen$bits.pem"
    check "OpenSSL accepts exported $bits" openssl pkey -in "gen$bits.pem" -check -noout
    check "exported $bits matches its record" parts match "gen$bits.pem" "gen$bits.rec"
    uses "generated-$bits" "gen$bits.rec" "gen$bits.pem"
    check "export public $bits" calvorn key export --in "gen$bits.rec" --out "gen$bits.pub" --public
    check "OpenSSL encrypts to the public key" openssl pkeyutl -encrypt -pubin -inkey "gen$bits.pub" \
        -in msg.txt -out "gen$bits.byssl"
    check "tool opens it" calvorn rsa decrypt --key "gen$bits.rec" --in "gen$bits.byssl" --out "gen$bits.opened"
    same "generated $bits: OpenSSL's message" msg.txt "gen$bits.opened"
done
check "generate with e = 3" calvorn key generate --bits 1024 --exponent 3 --out e3.rec
check "e = 3 shown" grep -qE '^ +e +3$' <(calvorn key show --in e3.rec)

# What cannot become a record.
openssl genrsa -out k4096.pem 4096 2>>"$QUIET"
openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out ec.pem 2>>"$QUIET"
printf 'not it\n' >wrong-pw.txt
refuses "4096-bit key" 1 "k4096.pem: 4096-bit modulus: a key record holds keys of at most 2048 bits" calvorn key import --in k4096.pem --out big.rec
refuses "EC key" 1 "not an RSA key" calvorn key import --in ec.pem --out ec.rec
refuses "wrong password" 1 "wrong password" calvorn key import --in k2048.enc.pem --out w.rec --password-file wrong-pw.txt
refuses "password never echoed" 1 "wrong password" calvorn key import --in k1024.enc.der --out w.rec --password-file wrong-pw.txt
grep -q "not it" last.err && fail "the password appeared in a message" || pass
# setsid: no controlling terminal to ask on, as in CI.
refuses "encrypted PEM, no password" 1 "password-file" setsid -w "$CALVORN" key import --in k2048.enc.pem --out w.rec <"$EMPTY"
refuses "encrypted DER, no password" 1 "password-file" setsid -w "$CALVORN" key import --in k1024.enc.der --out w.rec <"$EMPTY"
# On a terminal the password is asked for with echo off.
if script -qec true typescript.log >>"$QUIET" 2>&1; then
    (sleep 2; cat pw.txt) | script -qec "'$CALVORN' key import --in k2048.enc.pem --out tty.rec" typescript.log >tty.log 2>&1
    check "password from the terminal" parts match k2048.pkcs8.pem tty.rec
    grep -q "Password for k2048.enc.pem" tty.log && pass || fail "no password prompt on the terminal"
    grep -q "correct horse" tty.log && fail "the password was echoed" || pass
fi
head -c 1000 /dev/urandom >garbage.bin
refuses "not a key" 1 "not a readable private key" calvorn key import --in garbage.bin --out g.rec
refuses "not a record" 1 "not a key record" calvorn key show --in garbage.bin
[ -e big.rec ] || [ -e ec.rec ] || [ -e w.rec ] || [ -e g.rec ] && fail "a refused import left a record" || pass

# Records the library refuses: show exits 1, says so and names the failing
# property; a wrong CRT value passes the key checks but fails every
# private-key call.
# flip NAME OFFSET: a copy of gen1024.rec with one bit of the byte at OFFSET flipped.
flip() {
    cp gen1024.rec "$1"
    python3 -c 'import sys; f = open(sys.argv[1], "r+b"); f.seek(int(sys.argv[2])); b = f.read(1)[0]
f.seek(int(sys.argv[2])); f.write(bytes([b ^ 0x10]))' "$1" "$2"
}
flip broken-d.rec 400    # a byte of d
flip broken-dq.rec 1013  # a byte of dQ
while IFS='|' read -r rec rule; do
    exits "show fails on $rec" 1 calvorn key show --in "$rec"
    grep -qF "refuses $rec: fails $rule" last.err && pass || fail "show on $rec: '$(cat last.err)'"
    grep ' NO$' last.out | grep -qF "$rule" && pass || fail "show on $rec: no NO for $rule"
    grep -q 'key checks      FAIL' last.out && pass || fail "show on $rec: no FAIL verdict"
    refuses "sign refuses $rec" 1 "refused" calvorn rsa sign --key "$rec" --in msg.txt --out broken.sig
done <<'TABLE'
broken-d.rec|d*e = 1 mod (p-1)(q-1)
broken-dq.rec|dP, dQ, qInv agree with d, p, q
TABLE
refuses "export refuses a broken record" 1 "consistent" calvorn key export --in broken-d.rec --out broken.pem
# A record whose CRT values are wrong exports with CRT values computed from
# p, q and d, and says so; a sound record exports without a note.
check "export of wrong CRT values" calvorn key export --in broken-dq.rec --out recomputed.pem
grep -q "dP, dQ or qInv disagree with its p, q and d" last.err && pass || fail "export of wrong CRT values: no note"
check "the recomputed PEM is a sound key" openssl rsa -check -noout -in recomputed.pem
check "export of a sound record" calvorn key export --in gen1024.rec --out sound.pem
[ -s last.err ] && fail "export of a sound record: '$(cat last.err)'" || pass

# The key size rule: a modulus as many bytes long as the blocks. Keys of
# other sizes are refused with the rule named; keys at the rule's edges
# serve OAEP and PSS, checked by OpenSSL.
while IFS='|' read -r bits verdict; do
    openssl genrsa -out "k$bits.pem" "$bits" 2>>"$QUIET"
    if [ "$verdict" = refused ]; then
        refuses "$bits-bit key" 1 "k$bits.pem: the library refuses this $bits-bit key \(it takes keys of 1017 to 1024 bits \(keyUnits 1\) or 2041 to 2048 bits \(keyUnits 2\)" \
            calvorn key import --in "k$bits.pem" --out "k$bits.rec"
        continue
    fi
    check "$bits-bit key imported" calvorn key import --in "k$bits.pem" --out "k$bits.rec"
    openssl rsa -in "k$bits.pem" -pubout -out "k$bits.pub" 2>>"$QUIET"
    check "$bits-bit key: PSS" calvorn rsa sign --key "k$bits.rec" --padding pss --in msg.txt --out "k$bits.pss"
    check "$bits-bit key: OpenSSL verifies the PSS signature" openssl dgst -sha256 -verify "k$bits.pub" \
        -signature "k$bits.pss" -sigopt rsa_padding_mode:pss -sigopt rsa_pss_saltlen:32 msg.txt
    for _ in 1 2 3 4; do  # OAEP blocks are random: a few of them
        openssl pkeyutl -encrypt -pubin -inkey "k$bits.pub" -in msg.txt -out "k$bits.oaep" \
            -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha256 -pkeyopt rsa_mgf1_md:sha256
        check "$bits-bit key: OAEP encryption" calvorn rsa encrypt --key "k$bits.rec" --padding oaep --in msg.txt --out "k$bits.enc"
        check "$bits-bit key: OAEP from OpenSSL" calvorn rsa decrypt --key "k$bits.rec" --padding oaep --in "k$bits.oaep" --out "k$bits.dec"
        same "$bits-bit key: OAEP message" msg.txt "k$bits.dec"
    done
done <<'TABLE'
1000|refused
1016|refused
1017|accepted
1025|refused
1536|refused
2040|refused
2041|accepted
TABLE

finish
