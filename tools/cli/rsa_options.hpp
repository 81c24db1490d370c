// The options the four rsa subcommands share: the key record, which half of
// the key to apply, the padding and the hash.
#pragma once

#include "cli/args.hpp"
#include "io/bytes.hpp"
#include "keys/key_record.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace calvorn::tool {

// --key KEY.rec
void LoadKeyOption(const Args &args, KeyRecord &key);

// --public or --private (KEY_PUBLIC / KEY_PRIVATE), `fallback` when neither.
std::int32_t KeySelectorOption(const Args &args, std::int32_t fallback);

// --padding pkcs1|oaep|pss among those `allowed` (PADDING_* values).
std::int32_t PaddingOption(const Args &args, std::initializer_list<std::int32_t> allowed);

// --hash raw|md2|md4|md5|sha1|sha256 (SIG_HASH_* values), sha256 by default.
std::int32_t HashOption(const Args &args);

// The bytes a signature covers: the digest of the file at `in`, or with
// --digest (and always with raw) the file itself, checked against the
// length the export needs.
Bytes SignatureInput(const Args &args, const std::string &in, std::int32_t hashId, const KeyRecord &key);

// A file that must hold exactly one block under `key` (a ciphertext or a
// signature, named by `what` in the error).
Bytes ReadBlockFile(const std::string &file, const KeyRecord &key, const char *what);

}  // namespace calvorn::tool
