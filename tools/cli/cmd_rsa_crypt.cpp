// calvorn rsa encrypt|decrypt: one RSA block through RSA_Encryption and
// RSA_Decryption, PKCS#1 v1.5 or OAEP (SHA-256).
#include "calvorn.h"
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "cli/rsa_help.hpp"
#include "cli/rsa_options.hpp"
#include "io/input.hpp"
#include "io/output.hpp"
#include "io/tool_error.hpp"
#include "rsa/block_limits.hpp"

#include <cstdint>
#include <string>

namespace calvorn::tool {
namespace {

// One table for both commands, which therefore accept the same options; they differ in the default
// key half and in the checks on the input's length.
constexpr std::initializer_list<OptionDef> kOptions = {{"key", true},     {"public", false}, {"private", false},
                                                       {"padding", true}, {"in", true},      {"out", true}};

// The key is loaded before the message because its modulus, together with the padding, sets how
// long the message may be.
int RunEncrypt(int argc, char **argv, int first) {
    Args args(argc, argv, first, kOptions);
    if (PrintedHelp(kRsaEncrypt, args)) return 0;
    args.NoOperands();
    args.OneStandardInput({"key", "in"});
    KeyRecord key;
    LoadKeyOption(args, key);
    // KEY_PUBLIC is the default when neither --public nor --private is given; RunDecrypt passes
    // KEY_PRIVATE in the same place, so the two commands match without options.
    const std::int32_t selector = KeySelectorOption(args, KEY_PUBLIC);
    const std::int32_t padding = PaddingOption(args, {PADDING_PKCS1_V15, PADDING_OAEP});
    const std::string in = args.Require("in");

    // The bytes left in a block after the padding. A 2048-bit key has 256-byte blocks: 256 - 11 =
    // 245 bytes with PKCS#1 v1.5 and 256 - 66 = 190 with OAEP.
    const std::int32_t room =
        key.ModulusLen() - (padding == PADDING_OAEP ? calvorn::kOaepOverhead : calvorn::kPkcs1V15EncryptionOverhead);
    // Passing `room` as the limit lets an overlong message fail with a text that names the padding
    // and key size, before the library is called. It also keeps the length well within the int32_t
    // cast below.
    Bytes message = ReadWholeFile(in, static_cast<std::uint64_t>(room),
                                  std::string(padding == PADDING_OAEP ? "OAEP" : "PKCS#1 v1.5") + " under a " +
                                      std::to_string(key.modulusBits) + "-bit key has room for that many");
    // The buffer must hold a full block whatever the message's length, since RSA output is as long
    // as the modulus.
    Bytes block(static_cast<std::size_t>(key.ModulusLen()));
    std::int32_t blockLen = 0;
    if (RSA_Encryption(key.record, selector, message.data(), static_cast<std::int32_t>(message.size()), block.data(),
                       &blockLen, key.keyUnits, padding) != 0) {
        throw ToolError("RSA_Encryption refused the call (check the key with 'calvorn key show')");
    }
    // The library reports the length it wrote through blockLen; the buffer is cut to that before
    // it is written out.
    block.resize(static_cast<std::size_t>(blockLen));
    WriteWholeFile(args.Get("out"), block, kPublicBinary);
    return 0;
}

// Mirrors RunEncrypt, but the input has a fixed length, one block, where encryption has an upper
// limit.
int RunDecrypt(int argc, char **argv, int first) {
    Args args(argc, argv, first, kOptions);
    if (PrintedHelp(kRsaDecrypt, args)) return 0;
    args.NoOperands();
    args.OneStandardInput({"key", "in"});
    KeyRecord key;
    LoadKeyOption(args, key);
    const std::int32_t selector = KeySelectorOption(args, KEY_PRIVATE);
    const std::int32_t padding = PaddingOption(args, {PADDING_PKCS1_V15, PADDING_OAEP});
    const std::string in = args.Require("in");

    const auto blockLen = static_cast<std::size_t>(key.ModulusLen());
    // ReadBlockFile gets the key because the expected length depends on it: 128 bytes for a
    // 1024-bit key, 256 for a 2048-bit one. The RSA_Decryption call then passes blockLen as the
    // input length, so it relies on the block having exactly that size.
    Bytes block = ReadBlockFile(in, key, "ciphertext");
    // Sized for a whole block, which is more than enough: the padding takes up part of the block,
    // so the message is shorter.
    Bytes message(blockLen);
    std::int32_t messageLen = 0;
    if (RSA_Decryption(key.record, selector, block.data(), static_cast<std::int32_t>(blockLen), message.data(),
                       &messageLen, key.keyUnits, padding) != 0) {
        // The status is tested only for being non-zero, so the message lists the possible causes
        // without saying which one applied.
        throw ToolError("decryption failed (wrong key, padding or ciphertext)");
    }
    // Without this cut, the unused rest of the buffer would be written after the message. A
    // messageLen of 0 gives an empty output.
    message.resize(static_cast<std::size_t>(messageLen));
    // Marked as secret data, unlike the ciphertext in RunEncrypt, and also when --public selects
    // the public key.
    WriteWholeFile(args.Get("out"), message, kSecretData);
    return 0;
}

}  // namespace

// RunEncrypt uses this object for its help, and this object holds RunEncrypt, so the name has to
// be declared ahead of both. The lengths quoted in the text follow from the overheads used in
// RunEncrypt and must change with them.
const Command kRsaEncrypt = {
    "rsa", "encrypt", "encrypt a short message into one RSA block",
    "Usage: calvorn rsa encrypt --key KEY.rec [--public|--private] [--padding pkcs1|oaep]\n"
    "                           --in MESSAGE [--out CIPHERTEXT]\n"
    "\n"
    "Encrypts MESSAGE with the public key (default) or the private key. The ciphertext\n"
    "is one block. Longest message: block - 11 bytes (117 or 245) with pkcs1 (PKCS#1\n"
    "v1.5, the default), block - 66 (62 or 190) with oaep (OAEP, SHA-256, MGF1-SHA-256,\n"
    "empty label). Without --out (or with '--out -') the ciphertext goes to standard\n"
    "output, never to a terminal.\n"
    "\n" CALVORN_RSA_LIMITS "\n" CALVORN_RSA_KEY_NOTE
    "  openssl pkeyutl -encrypt -pubin -inkey PEER.pem -in MESSAGE -out CIPHERTEXT \\\n"
    "    -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha256 -pkeyopt rsa_mgf1_md:sha256\n"
    "(without the -pkeyopt options for pkcs1).\n",
    RunEncrypt};

const Command kRsaDecrypt = {"rsa", "decrypt", "decrypt one RSA block",
                             "Usage: calvorn rsa decrypt --key KEY.rec [--public|--private] [--padding pkcs1|oaep]\n"
                             "                           --in CIPHERTEXT [--out MESSAGE]\n"
                             "\n"
                             "Decrypts one block with the private key (default) or the public key. CIPHERTEXT\n"
                             "must be exactly one block long. A new MESSAGE file is created mode 0600; without\n"
                             "--out (or with '--out -') the message goes to standard output, never to a\n"
                             "terminal (a decrypted message may carry terminal control sequences).\n"
                             "\n" CALVORN_RSA_LIMITS "\n" CALVORN_RSA_KEY_NOTE
                             "  openssl pkeyutl -encrypt -pubin -inkey PEER.pem -in MESSAGE -out CIPHERTEXT\n"
                             "encrypts for the holder of the private key, who decrypts with this command.\n",
                             RunDecrypt};

}  // namespace calvorn::tool
