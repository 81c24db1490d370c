// The AVX-512 IFMA path of the RSA engine's kernels: the CRT's two
// exponentiations in lockstep at 8 and 16 limbs (512- and 1024-bit moduli),
// in radix 2^52 with VPMADD52LUQ/VPMADD52HUQ, a fixed 5-bit window and
// masked reads of the whole table. Its multiply and square entries are the
// MULX/ADX path's.
#pragma once

#include "frame/cpu_features.hpp"
#include "rsa/arith/kernels.hpp"

namespace calvorn::arith {

// AVX-512 IFMA with the OS's ZMM state, and MulxRuns, in a build that has
// the kernel (x86-64 with GCC or Clang); in a CALVORN_IFMA_MODEL build
// wherever the MULX/ADX kernels are built and the processor has BMI2.
bool IfmaRuns(const CpuFeatures &cpu) noexcept;

// Every entry null where the kernel is not built; take them only where
// IfmaRuns.
extern const ArithKernels kIfmaKernels;

// The same kernel over the scalar model of its intrinsics (ifma_model.hpp),
// which runs anywhere: linked only into test programs
// (ifma_model_kernels.cpp).
extern const ArithKernels kIfmaModelKernels;

}  // namespace calvorn::arith
