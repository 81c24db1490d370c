// calvorn rsa verify: PKCS#1 v1.5 signatures through RSA_Verfiy.
#include "calvorn.h"
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "cli/rsa_help.hpp"
#include "cli/rsa_options.hpp"
#include "io/input.hpp"
#include "io/output.hpp"
#include "io/tool_error.hpp"

#include <cstdint>
#include <cstdio>
#include <string>

namespace calvorn::tool {
namespace {

// Returns 0 for a valid signature and 1 for a mismatch, while unusable options or files leave by
// exception. Because main also maps a ToolError to 1, scripts tell the two apart by the text on
// standard output.
int Run(int argc, char **argv, int first) {
    Args args(argc, argv, first,
              {{"key", true},
               {"public", false},
               {"private", false},
               {"padding", true},
               {"hash", true},
               {"digest", false},
               {"in", true},
               {"signature", true}});
    if (PrintedHelp(kRsaVerify, args)) return 0;
    args.NoOperands();
    // Three options name files here, and at most one of them can be read from standard input.
    args.OneStandardInput({"key", "in", "signature"});
    // Tested ahead of PaddingOption, which would refuse pss with no more than '--padding must be
    // pkcs1', and before the key file is read.
    if (args.Get("padding") == "pss") {
        throw UsageError(
            "the library verifies PKCS#1 v1.5 signatures only; check a PSS signature with "
            "any RSASSA-PSS verifier, for instance against 'calvorn key export --public'");
    }
    KeyRecord key;
    LoadKeyOption(args, key);
    const std::int32_t selector = KeySelectorOption(args, KEY_PUBLIC);
    const std::int32_t padding = PaddingOption(args, {PADDING_PKCS1_V15});
    const std::int32_t hashId = HashOption(args);
    const std::string signatureFile = args.Require("signature");

    // RSA_Verfiy is given no signature length, so ReadBlockFile must first make sure the buffer
    // holds exactly one modulus of bytes.
    Bytes signature = ReadBlockFile(signatureFile, key, "signature");
    Bytes input = SignatureInput(args, args.Require("in"), hashId, key);
    // Each nonzero result counts as a failure, so a refused call and a signature that does not
    // match look the same to the user.
    const bool valid = RSA_Verfiy(key.record, selector, input.data(), static_cast<std::int32_t>(input.size()),
                                  signature.data(), key.keyUnits, padding, hashId) == 0;
    // The verdict goes to standard output in both cases. If that output cannot be finished, main
    // turns even a 0 into 1.
    PrintText(valid ? "Verified OK\n" : "Verification failure\n");
    return valid ? 0 : 1;
}

}  // namespace

const Command kRsaVerify = {"rsa", "verify", "verify a PKCS#1 v1.5 signature",
                            "Usage: calvorn rsa verify --key KEY.rec [--public|--private] [--padding pkcs1]\n"
                            "                          [--hash raw|md2|md4|md5|sha1|sha256] [--digest]\n"
                            "                          --in FILE --signature SIGNATURE\n"
                            "\n"
                            "Checks SIGNATURE over FILE (hashed with --hash, default sha256; with --digest FILE\n"
                            "is the digest) with the public key (default). Prints 'Verified OK' and exits 0, or\n"
                            "prints 'Verification failure' and exits 1. A wrong key record fails the same way.\n"
                            "The library has no PSS verification.\n"
                            "\n" CALVORN_RSA_LIMITS "\n" CALVORN_RSA_KEY_NOTE
                            "  openssl dgst -sha256 -verify PEER.pem -signature SIGNATURE FILE\n"
                            "(add -sigopt rsa_padding_mode:pss -sigopt rsa_pss_saltlen:32 for a PSS signature).\n",
                            Run};

}  // namespace calvorn::tool
