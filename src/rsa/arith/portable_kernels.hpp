// The portable kernels: Montgomery multiplication by operand scanning
// (CIOS), on 64-bit limbs through wide_multiply.hpp. Every processor runs
// them; they are the engine's default path.
#pragma once

#include "rsa/arith/kernels.hpp"

namespace calvorn::arith {

extern const ArithKernels kPortableKernels;

}  // namespace calvorn::arith
