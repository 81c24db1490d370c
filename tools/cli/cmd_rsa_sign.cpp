// calvorn rsa sign: PKCS#1 v1.5 or PSS signatures through RSA_Sign.
#include "calvorn.h"
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "cli/rsa_help.hpp"
#include "cli/rsa_options.hpp"
#include "io/output.hpp"
#include "io/tool_error.hpp"
#include "rsa/block_limits.hpp"

#include <cstdint>
#include <cstdio>
#include <string>

namespace calvorn::tool {
namespace {

// Help is answered before anything is required, so --help works without --key or --in. Nothing is
// written until RSA_Sign has succeeded, so a refused call produces no signature output.
int Run(int argc, char **argv, int first) {
    Args args(argc, argv, first,
              {{"key", true},
               {"public", false},
               {"private", false},
               {"padding", true},
               {"hash", true},
               {"digest", false},
               {"in", true},
               {"out", true}});
    if (PrintedHelp(kRsaSign, args)) return 0;
    args.NoOperands();
    // Standard input can be consumed only once, so the key and the file cannot both come from it.
    args.OneStandardInput({"key", "in"});
    KeyRecord key;
    LoadKeyOption(args, key);
    const std::int32_t selector = KeySelectorOption(args, KEY_PRIVATE);
    const std::int32_t padding = PaddingOption(args, {PADDING_PKCS1_V15, PADDING_PSS});
    const std::int32_t hashId = HashOption(args);
    // Raw is refused here too. A plain '--padding pss' passes because HashOption falls back to
    // sha256.
    if (padding == PADDING_PSS && hashId != SIG_HASH_SHA256) {
        throw UsageError("PSS signs a SHA-256 digest: use --hash sha256");
    }
    // The key must be loaded by now: with raw, its modulus length bounds how many bytes are read.
    Bytes input = SignatureInput(args, args.Require("in"), hashId, key);
    // Only a note: the signature is still made. It goes to standard error, so it cannot mix with
    // signature bytes on standard output.
    if (hashId == SIG_HASH_RAW && calvorn::IsDigestInfoLength(input.size())) {
        std::fprintf(stderr,
                     "calvorn rsa sign: note: RSA_Verfiy reads a raw payload of %zu bytes as a "
                     "DigestInfo and will not verify this signature\n",
                     input.size());
    }

    // A signature is at most one modulus long, 128 or 256 bytes under the key sizes in the help
    // text. RSA_Sign reports the length it used, and the resize below cuts the buffer to that.
    Bytes signature(static_cast<std::size_t>(key.ModulusLen()));
    std::int32_t signatureLen = 0;
    // The narrowing of input.size() cannot overflow: SignatureInput returns either a digest or a
    // payload shorter than the modulus.
    if (RSA_Sign(key.record, selector, input.data(), static_cast<std::int32_t>(input.size()), signature.data(),
                 &signatureLen, key.keyUnits, padding, hashId) != 0) {
        throw ToolError("RSA_Sign refused the call (check the key with 'calvorn key show')");
    }
    signature.resize(static_cast<std::size_t>(signatureLen));
    WriteWholeFile(args.Get("out"), signature, kPublicBinary);
    return 0;
}

}  // namespace

// The extern declaration in command.hpp gives this const object external linkage, so the table in
// main.cpp can point to it. Run is reached only through this entry.
const Command kRsaSign = {"rsa", "sign", "sign a file (or a digest) with PKCS#1 v1.5 or PSS",
                          "Usage: calvorn rsa sign --key KEY.rec [--public|--private] [--padding pkcs1|pss]\n"
                          "                        [--hash raw|md2|md4|md5|sha1|sha256] [--digest]\n"
                          "                        --in FILE [--out SIGNATURE]\n"
                          "\n"
                          "Hashes FILE with --hash (default sha256) and signs the digest with the private key\n"
                          "(default). With --digest, FILE already holds the digest. With --hash raw, FILE's\n"
                          "bytes are signed as they are (at most block - 11 bytes). --padding pss (PSS with\n"
                          "SHA-256, MGF1-SHA-256, 32-byte salt) needs sha256. Without --out (or with\n"
                          "'--out -') the signature goes to standard output, never to a terminal.\n"
                          "\n" CALVORN_RSA_LIMITS "\n" CALVORN_RSA_KEY_NOTE
                          "  openssl dgst -sha256 -verify PEER.pem -signature SIGNATURE FILE\n"
                          "verifies a pkcs1 signature (add -sigopt rsa_padding_mode:pss -sigopt\n"
                          "rsa_pss_saltlen:32 for pss); 'calvorn key export --public' writes PEER.pem.\n",
                          Run};

}  // namespace calvorn::tool
