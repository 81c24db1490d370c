/*
 * Turns the options of the rsa subcommands into library constants and input buffers. The two name
 * tables drive both the parsing and the error texts. LoadKeyOption has to run before
 * SignatureInput or ReadBlockFile, because raw payloads and blocks are measured against the key's
 * modulus. A bad option value raises UsageError, and a file of the wrong length raises ToolError.
 */
#include "cli/rsa_options.hpp"

#include "calvorn.h"
#include "cli/message_digest.hpp"
#include "io/input.hpp"
#include "io/tool_error.hpp"
#include "keys/record_file.hpp"
#include "rsa/block_limits.hpp"

namespace calvorn::tool {
namespace {

struct Named {
    const char *name;
    std::int32_t value;
};

const Named kPaddings[] = {{"pkcs1", PADDING_PKCS1_V15}, {"oaep", PADDING_OAEP}, {"pss", PADDING_PSS}};
const Named kHashes[] = {{"raw", SIG_HASH_RAW}, {"md2", SIG_HASH_MD2},   {"md4", SIG_HASH_MD4},
                         {"md5", SIG_HASH_MD5}, {"sha1", SIG_HASH_SHA1}, {"sha256", SIG_HASH_SHA256}};

const char *HashName(std::int32_t hashId) {
    for (const Named &hash : kHashes) {
        if (hash.value == hashId) return hash.name;
    }
    // Reached only for a value absent from kHashes, and the result is used in error messages
    // alone.
    return "?";
}

}  // namespace

void LoadKeyOption(const Args &args, KeyRecord &key) {
    ReadRecordFile(args.Require("key"), key);
}

std::int32_t KeySelectorOption(const Args &args, std::int32_t fallback) {
    // Rejected rather than letting one option win, since the choice decides which half of the key
    // is applied.
    if (args.Has("public") && args.Has("private")) throw UsageError("give --public or --private, not both");
    if (args.Has("public")) return KEY_PUBLIC;
    if (args.Has("private")) return KEY_PRIVATE;
    return fallback;
}

std::int32_t PaddingOption(const Args &args, std::initializer_list<std::int32_t> allowed) {
    const std::string name = args.Get("padding", "pkcs1");
    // Collects the accepted names in the order of `allowed` for the error: with pkcs1 and pss
    // allowed, oaep gives '--padding must be pkcs1|pss'.
    std::string choices;
    for (std::int32_t value : allowed) {
        for (const Named &padding : kPaddings) {
            if (padding.value != value) continue;
            if (name == padding.name) return value;
            choices += choices.empty() ? padding.name : std::string("|") + padding.name;
        }
    }
    throw UsageError("--padding must be " + choices);
}

std::int32_t HashOption(const Args &args) {
    const std::string name = args.Get("hash", "sha256");
    for (const Named &hash : kHashes) {
        if (name == hash.name) return hash.value;
    }
    throw UsageError("--hash must be raw, md2, md4, md5, sha1 or sha256");
}

Bytes SignatureInput(const Args &args, const std::string &in, std::int32_t hashId, const KeyRecord &key) {
    // With raw, the file's bytes go into the block as they are, after at
    // least 8 padding bytes.
    if (hashId == SIG_HASH_RAW) {
        // By the block - 11 rule in the sign help, a 128-byte modulus leaves 117 bytes and a
        // 256-byte one 245. This branch returns before --digest is looked at, so that option
        // changes nothing with raw.
        const auto room = static_cast<std::uint64_t>(key.ModulusLen() - calvorn::kPkcs1V15EncryptionOverhead);
        return ReadWholeFile(
            in, room,
            "a raw PKCS#1 v1.5 block under a " + std::to_string(key.modulusBits) + "-bit key has room for that many");
    }
    const std::size_t want = calvorn::DigestLength(hashId);
    if (args.Has("digest")) {
        Bytes digest = ReadWholeFile(in, want, std::string("a ") + HashName(hashId) + " digest is that long");
        // The limit given to ReadWholeFile is only an upper bound, so a short file has to be
        // caught here. For sha256, 31 bytes are refused and 32 accepted.
        if (digest.size() != want) {
            throw ToolError(DisplayName(in) + ": " + std::to_string(digest.size()) + " bytes is not a " +
                            HashName(hashId) + " digest (" + std::to_string(want) + " bytes)");
        }
        return digest;
    }
    return DigestOfFile(hashId, in);
}

Bytes ReadBlockFile(const std::string &file, const KeyRecord &key, const char *what) {
    const auto blockLen = static_cast<std::size_t>(key.ModulusLen());
    Bytes block = ReadWholeFile(file, blockLen, std::string("a ") + what + " is one block");
    // Callers rely on the exact length: RSA_Verfiy, for one, receives the block as a bare pointer.
    if (block.size() != blockLen) {
        throw ToolError(DisplayName(file) + ": " + std::to_string(block.size()) + " bytes is not a " + what +
                        " under this key (exactly " + std::to_string(blockLen) + " bytes)");
    }
    return block;
}

}  // namespace calvorn::tool
