#!/usr/bin/env bash
# The README's first command; --help says what it does.
set -euo pipefail
usage="usage: scripts/demo.sh
Builds the library, the demo host and the calvorn tool in build/ (installing
the Debian packages they need when run as root), runs the demo host in a
scratch folder: a fresh RSA key, each of the nine exports once; then OpenSSL
decrypts the OAEP ciphertext and verifies the PSS signature it made."
case "$*" in
    "") ;;
    -h | --help) echo "$usage"; exit 0 ;;
    *) echo "scripts/demo.sh: unknown argument '$*'" >&2; echo "$usage" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
. scripts/lib/common.sh

need_packages "${CALVORN_BASE_PACKAGES[@]}" openssl
build_tree build -DCALVORN_BUILD_TESTS=OFF >/dev/null

out=$(mktemp -d "${TMPDIR:-/tmp}/calvorn-demo.XXXXXX")
trap 'rm -rf "$out"' EXIT
./build/examples/calvorn-demo "$out"

echo
echo "OpenSSL checks what the library cannot check itself:"
printf '   OAEP ciphertext, openssl pkeyutl -decrypt: '
openssl pkeyutl -decrypt -inkey "$out/private.pem" -in "$out/oaep.bin" -out "$out/opened.txt" \
    -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha256 -pkeyopt rsa_mgf1_md:sha256
cmp -s "$out/opened.txt" "$out/message.txt" || { echo "a different message" >&2; exit 1; }
echo "\"$(cat "$out/opened.txt")\""
printf '   PSS signature, openssl dgst -sha256 -verify (salt length 32): '
openssl dgst -sha256 -verify "$out/public.pem" -signature "$out/pss.sig" \
    -sigopt rsa_padding_mode:pss -sigopt rsa_pss_saltlen:32 "$out/message.txt"
echo
echo "The calvorn tool (build/tools/calvorn) does the same from the command line; see README.md."
