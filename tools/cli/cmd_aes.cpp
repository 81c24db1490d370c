// calvorn aes encrypt|decrypt: AES-ECB on whole blocks through the library.
#include "calvorn.h"
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "cli/tool_error.hpp"
#include "io/files.hpp"

#include <cstdint>
#include <string>

namespace calvorn::tool {
namespace {

int RunAes(const Command &command, bool encrypt, int argc, char **argv, int first) {
    Args args(argc, argv, first, {{"key-file", true}, {"in", true}, {"out", true}});
    if (PrintedHelp(command, args)) return 0;
    args.NoOperands();
    const std::string keyFile = args.Require("key-file");
    const std::string in = args.Require("in");
    const std::string out = args.Require("out");

    Bytes key = ReadWholeFile(keyFile, 32, "an AES key file holds 16, 24 or 32 raw bytes");
    if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
        throw ToolError(keyFile + ": " + std::to_string(key.size()) +
                        " bytes is not an AES key (16, 24 or 32 raw bytes)");
    }
    Bytes data = ReadWholeFile(in, INT32_MAX - 15, "the AES exports take a signed 32-bit length");
    if (data.size() % 16 != 0) {
        throw ToolError(DisplayName(in) + ": " + std::to_string(data.size()) +
                        " bytes is not a whole number of 16-byte blocks (ECB without padding: pad the "
                        "input yourself)");
    }
    Bytes result(data.size());
    const auto len = static_cast<std::int32_t>(data.size());
    const auto keyLen = static_cast<std::int32_t>(key.size());
    // A zero-length buffer still needs valid pointers: the exports refuse null.
    std::uint8_t empty[16];
    const std::uint8_t *input = data.empty() ? empty : data.data();
    std::uint8_t *output = result.empty() ? empty : result.data();
    const int32_t status = encrypt ? AES_Encryption(input, len, output, key.data(), keyLen)
                                   : AES_Decryption(input, len, output, key.data(), keyLen);
    if (status != 0) throw ToolError(std::string(encrypt ? "AES_Encryption" : "AES_Decryption") + " failed");
    WriteWholeFile(out, result, encrypt ? OutputMode::kPublic : OutputMode::kSecret);
    return 0;
}

int RunEncrypt(int argc, char **argv, int first) { return RunAes(kAesEncrypt, true, argc, argv, first); }
int RunDecrypt(int argc, char **argv, int first) { return RunAes(kAesDecrypt, false, argc, argv, first); }

}  // namespace

const Command kAesEncrypt = {
    "aes", "encrypt", "AES-ECB encryption of whole 16-byte blocks",
    "Usage: calvorn aes encrypt --key-file KEY --in IN --out OUT\n"
    "\n"
    "Encrypts IN with AES in ECB mode under KEY (16, 24 or 32 raw bytes: AES-128, -192,\n"
    "-256). IN must be a whole number of 16-byte blocks: nothing is padded.\n",
    RunEncrypt};

const Command kAesDecrypt = {
    "aes", "decrypt", "AES-ECB decryption of whole 16-byte blocks",
    "Usage: calvorn aes decrypt --key-file KEY --in IN --out OUT\n"
    "\n"
    "Decrypts IN with AES in ECB mode under KEY (16, 24 or 32 raw bytes). IN must be a\n"
    "whole number of 16-byte blocks; no padding is removed. OUT is created mode 0600.\n",
    RunDecrypt};

}  // namespace calvorn::tool
