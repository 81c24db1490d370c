// OAEP blocks (SHA-256, MGF1-SHA-256, empty label) built and taken apart with
// OpenSSL's MGF1, as RFC 8017 §7.1 lays them out: Y || maskedSeed || maskedDB.
#pragma once

#include "bytes.hpp"

#include <cstddef>
#include <cstdint>

namespace calvorn::test {

constexpr std::size_t kOaepHashLen = 32;

// SHA-256 of the empty label.
const Bytes &OaepLabelHash();

// DB of a k-octet block: lHash || zero octets || 01 || message.
Bytes OaepDb(std::size_t k, const Bytes &message);

// The block of Y, seed and DB (RFC 8017 §7.1.1 step 2).
Bytes MaskOaep(uint8_t y, const Bytes &seed, const Bytes &db);

struct OaepParts {
    uint8_t y;
    Bytes seed;
    Bytes db;
};
OaepParts UnmaskOaep(const Bytes &block);

}  // namespace calvorn::test
