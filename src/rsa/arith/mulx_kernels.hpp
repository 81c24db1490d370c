// The MULX/ADCX/ADOX path of the RSA engine's kernels (x86-64 with BMI2 and
// ADX): Montgomery multiply and square at 8, 16 and 32 limbs, in assembly
// that gen_mulx.py writes at build time. No exponentiation pair of its own:
// the engine's generic one runs over these.
#pragma once

#include "frame/cpu_features.hpp"
#include "rsa/arith/kernels.hpp"

namespace calvorn::arith {

// BMI2 and ADX, in a build that has the kernels (x86-64).
bool MulxRuns(const CpuFeatures &cpu) noexcept;

// Every entry null where the kernels are not built; take them only where
// MulxRuns.
extern const ArithKernels kMulxKernels;

}  // namespace calvorn::arith
