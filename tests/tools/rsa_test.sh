#!/usr/bin/env bash
# rsa encrypt|decrypt|sign|verify against OpenSSL as the peer, both ways,
# and the size limits of one block.
. "$(dirname "$0")/lib.sh"

LEGACY=(-provider legacy -provider default)  # MD4 lives in OpenSSL's legacy provider
head -c 3000 /dev/urandom >doc.bin
printf 'abc' >abc.txt
for bits in 1024 2048; do
    openssl genrsa -out "k$bits.pem" "$bits" 2>>"$QUIET"
    openssl pkey -in "k$bits.pem" -pubout -out "k$bits.pub"
    calvorn key import --in "k$bits.pem" --out "k$bits.rec" 2>>"$QUIET"
done

# Whether the tool's Mbed TLS computes MD2 and MD4; when it cannot, it must
# say so and fail.
MD2_MD4=true
if ! calvorn rsa sign --key k1024.rec --hash md2 --in abc.txt --out probe.md2 2>probe.err; then
    check "no MD2 in this Mbed TLS: said so" grep -q "has no such digest" probe.err
    MD2_MD4=false
fi

for bits in 1024 2048; do
    key=k$bits.rec pem=k$bits.pem pub=k$bits.pub block=$((bits / 8))

    # Signatures made by the tool, verified by OpenSSL over the same file.
    for hash in md5 sha1 sha256; do
        check "$bits $hash: sign" calvorn rsa sign --key "$key" --hash "$hash" --in doc.bin --out "s.$hash"
        check "$bits $hash: OpenSSL verifies" openssl dgst "-$hash" -verify "$pub" -signature "s.$hash" doc.bin
        check "$bits $hash: tool verifies" calvorn rsa verify --key "$key" --hash "$hash" --in doc.bin --signature "s.$hash"
    done
    # OpenSSL 3.0 writes MD4 DigestInfos with the wrong object identifier
    # (…2.3 for 1.2.840.113549.2.4), so it cannot verify MD4 signatures:
    # check the recovered DigestInfo against its MD4 digest instead.
    # Mbed TLS 3 has no MD2 or MD4: a tool built on it refuses to hash with
    # them and signs a digest computed elsewhere (--digest) instead.
    md4=$(openssl dgst -md4 "${LEGACY[@]}" -r doc.bin | cut -d' ' -f1)
    if $MD2_MD4; then
        check "$bits md4: sign" calvorn rsa sign --key "$key" --hash md4 --in doc.bin --out s.md4
    else
        xxd -r -p <<<"$md4" >doc.md4
        check "$bits md4: sign a digest" calvorn rsa sign --key "$key" --hash md4 --digest --in doc.md4 --out s.md4
    fi
    check "$bits md4: recover" openssl pkeyutl -verifyrecover -pubin -inkey "$pub" -in s.md4 -out md4.info
    check "$bits md4: DigestInfo" grep -qx "3020300c06082a864886f70d020405000410$md4" <(xxd -p -c 64 md4.info)
    # No peer computes MD2 any more: check against the published MD2("abc").
    if $MD2_MD4; then
        check "$bits md2: sign" calvorn rsa sign --key "$key" --hash md2 --in abc.txt --out s.md2
    else
        xxd -r -p <<<da853b0d3f88d99b30283a69e6ded6bb >abc.md2
        check "$bits md2: sign a digest" calvorn rsa sign --key "$key" --hash md2 --digest --in abc.md2 --out s.md2
    fi
    check "$bits md2: recover" openssl pkeyutl -verifyrecover -pubin -inkey "$pub" -in s.md2 -out md2.info
    check "$bits md2: DigestInfo" grep -q '^3020300c06082a864886f70d020205000410da853b0d3f88d99b30283a69e6ded6bb$' \
        <(xxd -p -c 64 md2.info)

    openssl dgst -sha256 -binary doc.bin >doc.sha256
    check "$bits --digest: sign" calvorn rsa sign --key "$key" --digest --in doc.sha256 --out s.digest
    same "$bits --digest: same signature as hashing the file" s.sha256 s.digest
    check "$bits --digest: verify" calvorn rsa verify --key "$key" --digest --in doc.sha256 --signature s.digest

    head -c 20 doc.bin >raw.bin
    check "$bits raw: sign" calvorn rsa sign --key "$key" --hash raw --in raw.bin --out s.raw
    check "$bits raw: recover" openssl pkeyutl -verifyrecover -pubin -inkey "$pub" -in s.raw -out raw.back
    same "$bits raw: OpenSSL recovers the bytes" raw.bin raw.back
    check "$bits raw: verify" calvorn rsa verify --key "$key" --hash raw --in raw.bin --signature s.raw

    check "$bits pss: sign" calvorn rsa sign --key "$key" --padding pss --in doc.bin --out s.pss
    check "$bits pss: OpenSSL verifies" openssl dgst -sha256 -verify "$pub" -signature s.pss \
        -sigopt rsa_padding_mode:pss -sigopt rsa_pss_saltlen:32 doc.bin
    check "$bits pss: --digest" calvorn rsa sign --key "$key" --padding pss --digest --in doc.sha256 --out s.pss2
    check "$bits pss --digest: OpenSSL verifies" openssl dgst -sha256 -verify "$pub" -signature s.pss2 \
        -sigopt rsa_padding_mode:pss -sigopt rsa_pss_saltlen:32 doc.bin

    # Signatures made by OpenSSL, verified by the tool; a changed byte fails.
    for hash in sha1 sha256; do
        openssl dgst "-$hash" -sign "$pem" -out "o.$hash" doc.bin
        exits "$bits $hash: OpenSSL's signature verifies" 0 \
            calvorn rsa verify --key "$key" --hash "$hash" --in doc.bin --signature "o.$hash"
        said "$bits: says Verified OK" 'Verified OK'
    done
    cp doc.bin doc.changed
    printf 'X' | dd of=doc.changed bs=1 seek=1000 conv=notrunc 2>>"$QUIET"
    exits "$bits: changed file fails" 1 calvorn rsa verify --key "$key" --in doc.changed --signature o.sha256
    said "$bits: says Verification failure" 'Verification failure'
    exits "$bits: wrong hash fails" 1 calvorn rsa verify --key "$key" --hash sha1 --in doc.bin --signature o.sha256

    # Ciphertexts made by OpenSSL, opened by the tool.
    head -c $((block - 11)) doc.bin >longest.v15
    head -c $((block - 66)) doc.bin >longest.oaep
    openssl pkeyutl -encrypt -pubin -inkey "$pub" -in longest.v15 -out c.v15
    openssl pkeyutl -encrypt -pubin -inkey "$pub" -in longest.oaep -out c.oaep \
        -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha256 -pkeyopt rsa_mgf1_md:sha256
    check "$bits: open OpenSSL's v1.5" calvorn rsa decrypt --key "$key" --in c.v15 --out p.v15
    same "$bits: v1.5 message" longest.v15 p.v15
    check "$bits: open OpenSSL's OAEP" calvorn rsa decrypt --key "$key" --padding oaep --in c.oaep --out p.oaep
    same "$bits: OAEP message" longest.oaep p.oaep
    # About one OAEP block in 256 has 02 as its second octet and so parses as
    # v1.5 too: take a ciphertext whose raw block does not.
    for _ in $(seq 20); do
        openssl pkeyutl -decrypt -inkey "$pem" -in c.oaep -out raw.oaep -pkeyopt rsa_padding_mode:none
        [ "$(xxd -p -s 1 -l 1 raw.oaep)" != 02 ] && break
        openssl pkeyutl -encrypt -pubin -inkey "$pub" -in longest.oaep -out c.oaep \
            -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha256 -pkeyopt rsa_mgf1_md:sha256
    done
    refuses "$bits: OAEP ciphertext under v1.5" 1 "decryption failed" calvorn rsa decrypt --key "$key" --in c.oaep --out x

    # The longest messages go, one byte more is refused before any call.
    check "$bits: longest v1.5 message" calvorn rsa encrypt --key "$key" --in longest.v15 --out c2.v15
    check "$bits: OpenSSL opens it" openssl pkeyutl -decrypt -inkey "$pem" -in c2.v15 -out p2.v15
    same "$bits: longest v1.5 round trip" longest.v15 p2.v15
    head -c $((block - 10)) doc.bin >over.v15
    head -c $((block - 65)) doc.bin >over.oaep
    refuses "$bits: v1.5 message too long" 1 "at most $((block - 11)) bytes" \
        calvorn rsa encrypt --key "$key" --in over.v15 --out x
    refuses "$bits: OAEP message too long" 1 "at most $((block - 66)) bytes" \
        calvorn rsa encrypt --key "$key" --padding oaep --in over.oaep --out x
    refuses "$bits: ciphertext of the wrong size" 1 "exactly $block bytes" \
        calvorn rsa decrypt --key "$key" --in longest.v15 --out x
    refuses "$bits: raw input too long" 1 "at most $((block - 11)) bytes" \
        calvorn rsa sign --key "$key" --hash raw --in over.v15 --out x
    refuses "$bits: short digest" 1 "not a sha256 digest" calvorn rsa sign --key "$key" --digest --in raw.bin --out x
done

# Private-key encryption opens with the public key.
check "private seals" calvorn rsa encrypt --key k2048.rec --private --in abc.txt --out c.priv
check "public opens" calvorn rsa decrypt --key k2048.rec --public --in c.priv --out p.priv
same "private to public round trip" abc.txt p.priv

refuses "PSS verification is not offered" 2 "PKCS#1 v1.5 signatures only" \
    calvorn rsa verify --key k2048.rec --padding pss --in doc.bin --signature s.pss
refuses "PSS over another hash" 2 "sha256" calvorn rsa sign --key k2048.rec --padding pss --hash sha1 --in doc.bin
refuses "OAEP is no signature padding" 2 "pkcs1\|pss" calvorn rsa sign --key k2048.rec --padding oaep --in doc.bin
[ ! -e x ] && pass || fail "a refused command left an output"

finish
