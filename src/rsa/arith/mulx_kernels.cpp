/*
 * Fills the kernel table with the assembly routines when CALVORN_MULX_KERNELS is defined;
 * otherwise the table is empty and MulxRuns answers false, so callers link against the same names
 * in both builds.
 */
#include "rsa/arith/mulx_kernels.hpp"

#include <cstddef>

#if defined(CALVORN_MULX_KERNELS)
// The generated assembly reads the modulus's limbs and mInv at these offsets.
static_assert(offsetof(calvorn::arith::MontModulus, m) == 0, "gen_mulx.py: MOD_M");
// Moving either field in MontModulus stops the build here instead of letting the assembly read the
// wrong word.
static_assert(offsetof(calvorn::arith::MontModulus, mInv) == 8, "gen_mulx.py: MOD_MINV");

extern "C" {
using calvorn::arith::Limb;
using calvorn::arith::MontModulus;
// Pastes the limb count onto the names; C linkage keeps them unmangled to match the assembly
// symbols.
#define CALVORN_MULX_KERNEL(n)                                                                           \
    void calvorn_mulx_mont_mul##n(Limb *r, const Limb *a, const Limb *b, const MontModulus &m) noexcept; \
    void calvorn_mulx_mont_sqr##n(Limb *r, const Limb *a, const MontModulus &m) noexcept;
CALVORN_MULX_KERNEL(8)
CALVORN_MULX_KERNEL(16)
CALVORN_MULX_KERNEL(32)
#undef CALVORN_MULX_KERNEL
}
#endif

namespace calvorn::arith {

#if defined(CALVORN_MULX_KERNELS)
bool MulxRuns(const CpuFeatures &cpu) noexcept {
    return cpu.bmi2 && cpu.adx;
}

// Columns follow KernelIndex (8, 16, 32 limbs); the null pair entries send ModExpPair to
// ModExpSecret.
const ArithKernels kMulxKernels = {
    {calvorn_mulx_mont_mul8, calvorn_mulx_mont_mul16, calvorn_mulx_mont_mul32},
    {calvorn_mulx_mont_sqr8, calvorn_mulx_mont_sqr16, calvorn_mulx_mont_sqr32},
    {nullptr, nullptr},
};
#else
bool MulxRuns(const CpuFeatures &) noexcept {
    return false;
}

const ArithKernels kMulxKernels = {};
#endif

}  // namespace calvorn::arith
