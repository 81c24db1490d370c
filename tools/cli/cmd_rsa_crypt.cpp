// calvorn rsa encrypt|decrypt: one RSA block through RSA_Encryption and
// RSA_Decryption, PKCS#1 v1.5 or OAEP (SHA-256).
#include "calvorn.h"
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "cli/rsa_options.hpp"
#include "cli/tool_error.hpp"
#include "io/files.hpp"
#include "rsa/block_limits.hpp"

#include <cstdint>
#include <string>

namespace calvorn::tool {
namespace {

constexpr std::initializer_list<OptionDef> kOptions = {{"key", true},     {"public", false}, {"private", false},
                                                        {"padding", true}, {"in", true},      {"out", true}};

int RunEncrypt(int argc, char **argv, int first) {
    Args args(argc, argv, first, kOptions);
    if (PrintedHelp(kRsaEncrypt, args)) return 0;
    args.NoOperands();
    KeyRecord key;
    LoadKeyOption(args, key);
    const std::int32_t selector = KeySelectorOption(args, KEY_PUBLIC);
    const std::int32_t padding = PaddingOption(args, {PADDING_PKCS1_V15, PADDING_OAEP});
    const std::string in = args.Require("in");

    const std::int32_t room = key.ModulusLen() - (padding == PADDING_OAEP ? calvorn::kOaepOverhead : calvorn::kPkcs1V15EncryptionOverhead);
    Bytes message = ReadWholeFile(in, static_cast<std::uint64_t>(room),
                                  std::string(padding == PADDING_OAEP ? "OAEP" : "PKCS#1 v1.5") + " under a " +
                                      std::to_string(key.modulusBits) + "-bit key has room for that many");
    Bytes block(static_cast<std::size_t>(key.ModulusLen()));
    std::int32_t blockLen = 0;
    if (RSA_Encryption(key.record, selector, message.data(), static_cast<std::int32_t>(message.size()),
                       block.data(), &blockLen, key.keyUnits, padding) != 0) {
        throw ToolError("RSA_Encryption refused the call (check the key with 'calvorn key show')");
    }
    block.resize(static_cast<std::size_t>(blockLen));
    WriteWholeFile(args.Get("out", "-"), block, OutputMode::kPublic);
    return 0;
}

int RunDecrypt(int argc, char **argv, int first) {
    Args args(argc, argv, first, kOptions);
    if (PrintedHelp(kRsaDecrypt, args)) return 0;
    args.NoOperands();
    KeyRecord key;
    LoadKeyOption(args, key);
    const std::int32_t selector = KeySelectorOption(args, KEY_PRIVATE);
    const std::int32_t padding = PaddingOption(args, {PADDING_PKCS1_V15, PADDING_OAEP});
    const std::string in = args.Require("in");

    const auto blockLen = static_cast<std::size_t>(key.ModulusLen());
    Bytes block = ReadBlockFile(in, key, "ciphertext");
    Bytes message(blockLen);
    std::int32_t messageLen = 0;
    if (RSA_Decryption(key.record, selector, block.data(), static_cast<std::int32_t>(blockLen), message.data(),
                       &messageLen, key.keyUnits, padding) != 0) {
        throw ToolError("decryption failed (wrong key, padding or ciphertext)");
    }
    message.resize(static_cast<std::size_t>(messageLen));
    WriteWholeFile(args.Get("out", "-"), message, OutputMode::kSecret, false);
    return 0;
}

}  // namespace

const Command kRsaEncrypt = {
    "rsa", "encrypt", "encrypt a short message into one RSA block",
    "Usage: calvorn rsa encrypt --key KEY.rec [--public|--private] [--padding pkcs1|oaep]\n"
    "                           --in MESSAGE [--out CIPHERTEXT]\n"
    "\n"
    "Encrypts MESSAGE with the public key (default) or the private key. The ciphertext\n"
    "is one block of 128 or 256 bytes (keyUnits 1 or 2). Longest message: block - 11\n"
    "bytes with pkcs1 (PKCS#1 v1.5, the default), block - 66 with oaep (OAEP, SHA-256,\n"
    "MGF1-SHA-256, empty label). Without --out the ciphertext goes to standard output.\n",
    RunEncrypt};

const Command kRsaDecrypt = {
    "rsa", "decrypt", "decrypt one RSA block",
    "Usage: calvorn rsa decrypt --key KEY.rec [--public|--private] [--padding pkcs1|oaep]\n"
    "                           --in CIPHERTEXT [--out MESSAGE]\n"
    "\n"
    "Decrypts one block with the private key (default) or the public key. CIPHERTEXT\n"
    "must be exactly one block long. Without --out the message goes to standard\n"
    "output; a message file is created mode 0600.\n",
    RunDecrypt};

}  // namespace calvorn::tool
