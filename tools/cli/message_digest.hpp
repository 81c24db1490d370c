// The digests the tool computes: SHA-1 and SHA-256 through the library's
// exports, MD2, MD4 and MD5 (which the library does not compute) through
// Mbed TLS. Lengths come from rsa/block_limits.hpp.
#pragma once

#include "io/bytes.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace calvorn::tool {

// The longest message hashed: SHA-1 goes through an export with a signed
// 32-bit length, the others take an unsigned one. Inputs of any kind are
// held to the same limit, so a pipe and a file give the same answers.
std::uint64_t DigestInputLimit(std::int32_t hashId);

Bytes MessageDigest(std::int32_t hashId, const std::uint8_t *message, std::size_t len);

// The digest of a file or of standard input ("-"), read to its end. A file
// of known size is mapped and hashed in one call of the export; any other
// input up to 8 MiB is read and hashed in one call too. A longer stream
// (a pipe, a file under /proc) would need all of itself in memory for the
// one-shot export, so it is hashed as it is read by Mbed TLS's incremental
// digest of the same algorithm, in bounded memory.
Bytes DigestOfFile(std::int32_t hashId, const std::string &path);

}  // namespace calvorn::tool
