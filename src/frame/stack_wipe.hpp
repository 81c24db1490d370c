// Wiping the dead stack a dependency's call has just left: code we do not
// own may spill secrets into its frames beyond what it wipes itself.
#pragma once

#include <cstddef>

namespace calvorn {

// The stack area below the caller's frame that WipeStackBelow clears: deep
// enough for the Mbed TLS calls it follows (a few hundred octets).
constexpr std::size_t kStackWipeOctets = 2048;

// Call right after the dependency's call returns, from the same frame: this
// call's own frame then lies where the callee's frames were, and it wipes
// kStackWipeOctets there with a write the compiler keeps.
void WipeStackBelow() noexcept;

}  // namespace calvorn
