// The RSA kernels wipe what they keep in their own frames: after each
// Montgomery multiply and square (8, 16 and 32 limbs) and each
// exponentiation pair, on every RSA path that runs here, no 16-octet window
// of an operand, of the full product a*b (OpenSSL's), of an exponent or of
// the result is left in the stack the call ran on. The engine's own residue
// test cannot see these: a kernel's buffers hold products, not key parts.
#include "montgomery_operands.hpp"
#include "openssl_peer.hpp"
#include "owned_stack.hpp"
#include "rsa_paths.hpp"
#include "secret_windows.hpp"

#include <openssl/bn.h>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace calvorn::test {
namespace {

using arith::Limb;
using Limbs = std::vector<Limb>;

constexpr std::size_t kWindow = 16;
constexpr std::size_t kStackSize = 1024 * 1024;  // ThreadSanitizer reserves 900 KiB of a thread stack
constexpr std::size_t kLimbCounts[3] = {8, 16, 32};

BnPtr ToBn(const Limbs &x) {
    return BnPtr(
        BN_lebin2bn(reinterpret_cast<const unsigned char *>(x.data()), static_cast<int>(8 * x.size()), nullptr));
}

// a*b in 2n limbs, by OpenSSL.
Limbs Product(const Limbs &a, const Limbs &b) {
    const BnCtxPtr ctx(BN_CTX_new());
    const BnPtr ba = ToBn(a), bb = ToBn(b);
    BnPtr product(BN_new());
    Limbs limbs(2 * a.size());
    EXPECT_TRUE(BN_mul(product.get(), ba.get(), bb.get(), ctx.get()) == 1 &&
                BN_bn2lebinpad(product.get(), reinterpret_cast<unsigned char *>(limbs.data()),
                               static_cast<int>(8 * limbs.size())) > 0);
    return limbs;
}

void Add(SecretWindows &windows, const std::string &name, const Limbs &x) {
    windows.Add(name, reinterpret_cast<const uint8_t *>(x.data()), 8 * x.size());
}

// The windows of `secrets` left on a fresh stack by routine().
template <typename Routine>
std::vector<SecretWindows::Hit> LeftBehind(Routine routine, const SecretWindows &secrets) {
    OwnedStack stack(kStackSize);
    stack.Run(routine);
    return secrets.Find(stack.data(), stack.size());
}

std::string Described(const std::vector<SecretWindows::Hit> &hits) {
    return hits.empty() ? "" : std::to_string(hits.size()) + " windows, the first of " + hits.front().name;
}

using KernelResidue = testing::TestWithParam<const RsaPath *>;

TEST_P(KernelResidue, NoOperandProductOrResultLeftInTheKernelsFrames) {
    CALVORN_SKIP_UNLESS_RSA_PATH_RUNS(GetParam());
    const arith::ArithKernels *kernels = GetParam()->kernel;
    if (kernels == nullptr) GTEST_SKIP() << "Mbed TLS's integers: no kernels of the library's own";
    std::mt19937_64 random(7);
    for (std::size_t size = 0; size < 3; ++size) {
        const std::size_t n = kLimbCounts[size];
        SCOPED_TRACE(std::to_string(n) + " limbs");
        const MontgomeryOperands o = RandomMontgomeryOperands(n, random);
        const arith::MontModulus &modulus = o.modulus;
        Limbs r(n);

        SecretWindows product(kWindow);
        Add(product, "a", o.a);
        Add(product, "b", o.b);
        Add(product, "a*b", Product(o.a, o.b));
        kernels->mul[size](r.data(), o.a.data(), o.b.data(), modulus);  // the result, to look for
        Add(product, "the result", r);
        EXPECT_EQ(
            Described(LeftBehind([&] { kernels->mul[size](r.data(), o.a.data(), o.b.data(), modulus); }, product)), "")
            << "multiply";

        SecretWindows square(kWindow);
        Add(square, "a", o.a);
        Add(square, "a*a", Product(o.a, o.a));
        kernels->sqr[size](r.data(), o.a.data(), modulus);
        Add(square, "the result", r);
        EXPECT_EQ(Described(LeftBehind([&] { kernels->sqr[size](r.data(), o.a.data(), modulus); }, square)), "")
            << "square";
    }
    for (std::size_t size = 0; size < 2; ++size) {
        if (kernels->expPair[size] == nullptr) continue;  // the engine's generic pair over the kernels above
        const std::size_t n = kLimbCounts[size];
        SCOPED_TRACE(std::to_string(n) + "-limb exponentiation pair");
        const MontgomeryOperands first = RandomMontgomeryOperands(n, random),
                                 second = RandomMontgomeryOperands(n, random);
        Limbs r0(n), r1(n);
        Limb *const results[2] = {r0.data(), r1.data()};
        const Limb *const bases[2] = {first.a.data(), second.a.data()};
        const Limb *const exponents[2] = {first.b.data(), second.b.data()};
        const arith::MontModulus *const modulusOf[2] = {&first.modulus, &second.modulus};
        kernels->expPair[size](results, bases, exponents, modulusOf);
        SecretWindows secrets(kWindow);
        Add(secrets, "a base", first.a);
        Add(secrets, "a base", second.a);
        Add(secrets, "an exponent", first.b);
        Add(secrets, "an exponent", second.b);
        Add(secrets, "a result", r0);
        Add(secrets, "a result", r1);
        EXPECT_EQ(Described(LeftBehind([&] { kernels->expPair[size](results, bases, exponents, modulusOf); }, secrets)),
                  "");
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, KernelResidue, testing::ValuesIn(AllRsaPaths()), PathName);

}  // namespace
}  // namespace calvorn::test
