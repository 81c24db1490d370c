// Constant-time driver for the processor paths' kernels, run under Valgrind
// memcheck: every operand (the base and exponent of an exponentiation), the
// modulus and its mInv are marked undefined before each call, so any branch or address that depends on them is
// reported; the result is declassified afterwards and compared with the
// same call on defined data. Paths this processor lacks are left out (the
// IFMA scalar model runs everywhere). Exit status 0 when every result agreed;
// Valgrind's --error-exitcode decides the rest.
//
//   valgrind --error-exitcode=99 rsa_arith_kernels_ct
#include "frame/cpu_features.hpp"
#include "montgomery_operands.hpp"
#include "rsa/arith/ifma_kernels.hpp"
#include "rsa/arith/kernels.hpp"
#include "rsa/arith/mulx_kernels.hpp"

#include <valgrind/memcheck.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace calvorn;
using namespace calvorn::arith;
using Limbs = std::vector<Limb>;

constexpr std::size_t kLimbCounts[3] = {8, 16, 32};

template <typename T>
void Secret(T *data, std::size_t count) {
    VALGRIND_MAKE_MEM_UNDEFINED(data, count * sizeof(T));
}
template <typename T>
void Public(T *data, std::size_t count) {
    VALGRIND_MAKE_MEM_DEFINED(data, count * sizeof(T));
}

using Operands = test::MontgomeryOperands;

void MarkSecret(Operands &o) {
    Secret(o.m.data(), o.m.size());
    Secret(o.a.data(), o.a.size());
    Secret(o.b.data(), o.b.size());
    Secret(&o.modulus.mInv, 1);
}

void MarkPublic(Operands &o) {
    Public(o.m.data(), o.m.size());
    Public(o.a.data(), o.a.size());
    Public(o.b.data(), o.b.size());
    Public(&o.modulus.mInv, 1);
}

int failures = 0;

void Agree(Limbs &secretRun, const Limbs &publicRun, const char *what, std::size_t n) {
    Public(secretRun.data(), secretRun.size());
    if (secretRun != publicRun) {
        std::fprintf(stderr, "%s at %zu limbs: results differ\n", what, n);
        ++failures;
    }
}

void MontgomeryKernels(const char *path, const ArithKernels &kernels) {
    std::mt19937_64 random(45);
    for (std::size_t size = 0; size < 3; ++size) {
        const std::size_t n = kLimbCounts[size];
        if (kernels.mul[size] == nullptr) continue;
        Operands o = test::RandomMontgomeryOperands(n, random);
        Limbs product(n), square(n), secretProduct(n), secretSquare(n);
        kernels.mul[size](product.data(), o.a.data(), o.b.data(), o.modulus);
        kernels.sqr[size](square.data(), o.a.data(), o.modulus);
        MarkSecret(o);
        kernels.mul[size](secretProduct.data(), o.a.data(), o.b.data(), o.modulus);
        kernels.sqr[size](secretSquare.data(), o.a.data(), o.modulus);
        MarkPublic(o);
        Agree(secretProduct, product, path, n);
        Agree(secretSquare, square, path, n);
        std::printf("%s: multiply and square at %zu limbs\n", path, n);
    }
}

// Both halves of the pair with their own modulus, base and exponent.
void ExpPairKernel(const char *path, const ArithKernels &kernels) {
    std::mt19937_64 random(46);
    for (std::size_t size = 0; size < 2; ++size) {
        const std::size_t n = kLimbCounts[size];
        if (kernels.expPair[size] == nullptr) continue;
        Operands o[2] = {test::RandomMontgomeryOperands(n, random), test::RandomMontgomeryOperands(n, random)};
        Limbs publicRun[2] = {Limbs(n), Limbs(n)}, secretRun[2] = {Limbs(n), Limbs(n)};
        const Limb *const base[2] = {o[0].a.data(), o[1].a.data()};
        const Limb *const exponent[2] = {o[0].b.data(), o[1].b.data()};
        const MontModulus *const modulus[2] = {&o[0].modulus, &o[1].modulus};
        Limb *const r[2] = {publicRun[0].data(), publicRun[1].data()};
        kernels.expPair[size](r, base, exponent, modulus);
        Limb *const secretR[2] = {secretRun[0].data(), secretRun[1].data()};
        MarkSecret(o[0]);
        MarkSecret(o[1]);
        kernels.expPair[size](secretR, base, exponent, modulus);
        MarkPublic(o[0]);
        MarkPublic(o[1]);
        Agree(secretRun[0], publicRun[0], path, n);
        Agree(secretRun[1], publicRun[1], path, n);
        std::printf("%s: exponentiation pair at %zu limbs\n", path, n);
    }
}

}  // namespace

int main() {
    // Valgrind 3.19 decodes ADCX/ADOX but hides ADX from CPUID, so under it
    // the probe alone would leave the MULX kernels out.
    const CpuFeatures &cpu = ProcessorFeatures();
    const bool valgrindRunsMulx = RUNNING_ON_VALGRIND && cpu.bmi2 && kMulxKernels.mul[0] != nullptr;
    if (MulxRuns(cpu) || valgrindRunsMulx) {
        MontgomeryKernels("mulx", kMulxKernels);
    } else {
        std::printf("mulx: not run (needs BMI2 and ADX on x86-64)\n");
    }
    if (IfmaRuns(cpu)) ExpPairKernel("ifma", kIfmaKernels);
    ExpPairKernel("ifma_model", kIfmaModelKernels);
    return failures == 0 ? 0 : 1;
}
