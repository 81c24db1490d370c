// The digest that a signature covers: SHA-1 and SHA-256 through the
// library's exports, MD2, MD4 and MD5 (which the library does not compute)
// through Mbed TLS.
#pragma once

#include "io/bytes.hpp"

#include <cstddef>
#include <cstdint>

namespace calvorn::tool {

// Digest length for a hash identifier (0 for SIG_HASH_RAW).
std::size_t DigestLength(std::int32_t hashId);

// The longest message hashed in one call: SHA-1 goes through an export with
// a signed 32-bit length, the others take an unsigned one.
std::uint64_t DigestInputLimit(std::int32_t hashId);

Bytes MessageDigest(std::int32_t hashId, const std::uint8_t *message, std::size_t len);

// The reason DigestInputLimit gives, for messages.
const char *DigestLimitReason(std::int32_t hashId);

}  // namespace calvorn::tool
