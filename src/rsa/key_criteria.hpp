// The bounds of the public key check (rsa/key_checks.hpp), as plain
// constants: the library applies them, the command-line tool reports them.
#pragma once

#include <cstddef>

namespace calvorn {

constexpr std::size_t kMinModulusBits = 128;
constexpr std::size_t kMaxModulusBits = 4096;
constexpr std::size_t kMinExponentBits = 2;
constexpr std::size_t kMaxExponentBits = 64;

}  // namespace calvorn
