// The digest that a signature covers: SHA-1 and SHA-256 through the
// library's exports, MD2, MD4 and MD5 (which the library does not compute)
// through Mbed TLS.
#pragma once

#include "io/bytes.hpp"

#include <cstdint>

namespace calvorn::tool {

Bytes MessageDigest(std::int32_t hashId, const Bytes &message);

}  // namespace calvorn::tool
