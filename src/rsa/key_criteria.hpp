// The bounds of the public key check (rsa/key_checks.hpp), as plain
// constants: the library applies them, the command-line tool reports them.
#pragma once

#include <cstddef>

namespace calvorn {

constexpr std::size_t kMinModulusBits = 128;
constexpr std::size_t kMaxModulusBits = 4096;
constexpr std::size_t kMinExponentBits = 2;
constexpr std::size_t kMaxExponentBits = 64;

// The public criteria, in their order: n odd, e odd, n of 128 to 4096 bits,
// e of 2 to 64 bits. Every RSA path applies them through this one test.
constexpr bool MeetsPublicCriteria(bool nOdd, bool eOdd, std::size_t modulusBits, std::size_t exponentBits) noexcept {
    return nOdd && eOdd && modulusBits >= kMinModulusBits && modulusBits <= kMaxModulusBits &&
           exponentBits >= kMinExponentBits && exponentBits <= kMaxExponentBits;
}

}  // namespace calvorn
