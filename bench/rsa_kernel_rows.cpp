// RSA kernel rows: the library's MULX/ADX Montgomery multiply and square,
// called directly, against OpenSSL's BN_mod_mul_montgomery on the same
// full-width odd modulus (OpenSSL then has the same R = 2^(64n)); OpenSSL's
// figure includes its BIGNUM and BN_CTX handling around the same kind of
// MULX/ADX loop. The IFMA exponentiation pair against two of OpenSSL's
// BN_mod_exp_mont_consttime, the CRT's halves. Rows appear only where this
// processor runs the kernel.
#include "harness.hpp"

#include "frame/cpu_features.hpp"
#include "rsa/arith/ifma_kernels.hpp"
#include "rsa/arith/kernels.hpp"
#include "rsa/arith/mulx_kernels.hpp"

#include <openssl/bn.h>

#include <memory>
#include <string>
#include <vector>

namespace calvorn::bench {
namespace {

using arith::Limb;

// Holds the same random operands twice: as BIGNUMs for OpenSSL and as little-endian limb vectors
// for the kernels. modulus keeps a pointer into m, so m must not be resized or replaced after
// construction, and a copied fixture would point into the other one's vector.
struct KernelFixture {
    std::size_t limbs = 0;
    std::vector<Limb> m, a, b, r;
    arith::MontModulus modulus{};
    BIGNUM *bm = BN_new(), *ba = BN_new(), *bb = BN_new(), *br = BN_new();
    BN_CTX *ctx = BN_CTX_new();
    BN_MONT_CTX *mont = BN_MONT_CTX_new();

    explicit KernelFixture(std::size_t n) : limbs(n), m(n), a(n), b(n), r(n) {
        const int bits = static_cast<int>(64 * n);
        Require(bm && ba && bb && br && ctx && mont, "OpenSSL BIGNUMs");
        // The top bit makes the modulus full width, and the low bit makes it odd, without which it
        // has no inverse modulo 2^64. Both operands are drawn below the modulus.
        Require(BN_rand(bm, bits, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ODD) == 1 && BN_rand_range(ba, bm) == 1 &&
                    BN_rand_range(bb, bm) == 1 && BN_MONT_CTX_set(mont, bm, ctx) == 1,
                "OpenSSL operands");
        Export(bm, m);
        Export(ba, a);
        Export(bb, b);
        // The second field is -m^-1 mod 2^64, formed by unsigned wrap-around. A low limb of 3 has
        // the inverse 0xAAAAAAAAAAAAAAAB, and the field becomes 0x5555555555555555.
        modulus = {m.data(), 0 - InverseOfLowLimb(m[0]), n};
    }
    ~KernelFixture() {
        BN_MONT_CTX_free(mont);
        BN_CTX_free(ctx);
        for (BIGNUM *x : {bm, ba, bb, br}) BN_free(x);
    }
    KernelFixture(const KernelFixture &) = delete;
    KernelFixture &operator=(const KernelFixture &) = delete;

    static void Export(const BIGNUM *x, std::vector<Limb> &out) {
        // Pads with zeros up to the full vector, so that vectors can be compared limb by limb, and
        // fails if the number does not fit. The octets form correct limbs on a little-endian
        // processor.
        Require(BN_bn2lebinpad(x, reinterpret_cast<unsigned char *>(out.data()), static_cast<int>(8 * out.size())) > 0,
                "OpenSSL export");
    }
    // m^-1 mod 2^64 by Newton's iteration: each step doubles the good bits.
    static Limb InverseOfLowLimb(Limb m0) {
        Limb x = m0;  // right to 3 bits for odd m0
        // Good bits go 3, 6, 12, 24, 48, 96, so five steps are the fewest that cover 64. For m0 =
        // 3 the first step gives 3 * (2 - 9) = -21, and 3 * -21 = -63 is 1 modulo 64.
        for (int i = 0; i < 5; ++i) x *= 2 - m0 * x;
        return x;
    }

    // The kernel's result equals OpenSSL's.
    void Check(bool square, const std::string &what) {
        // Reads the kernel's output from r, so the library batch must have run before this is
        // called.
        Require(BN_mod_mul_montgomery(br, ba, square ? ba : bb, mont, ctx) == 1, "OpenSSL Montgomery product");
        std::vector<Limb> expected(limbs);
        Export(br, expected);
        Require(r == expected, what + " against OpenSSL");
    }
};

void AddMulxRows(Suite &suite) {
    suite.tables.push_back({"RSA kernels", "OpenSSL BN_mod_mul_montgomery", "",
                            "One Montgomery product of operands below a full-width odd modulus; Calvorn is the "
                            "MULX/ADX kernel called directly. The private operation spends its time in these: "
                            "1024-bit keys in the 8-limb ones, 2048-bit keys in the 16-limb ones."});
    // The position in this array also selects the kernel from the mul and sqr tables, so both must
    // keep the same order.
    const std::size_t limbCounts[3] = {8, 16, 32};
    for (std::size_t size = 0; size < 3; ++size) {
        for (const bool square : {false, true}) {
            // Library and floor batches share one fixture and outlive this function inside the
            // suite; the shared pointer in each closure keeps it alive.
            auto f = std::make_shared<KernelFixture>(limbCounts[size]);
            const arith::MontMulKernel mul = arith::kMulxKernels.mul[size];
            const arith::MontSqrKernel sqr = arith::kMulxKernels.sqr[size];
            Row row;
            row.table = "RSA kernels";
            row.operation = square ? "Montgomery square" : "Montgomery multiply";
            row.size = std::to_string(64 * f->limbs) + " bits";
            row.library = [f, mul, sqr, square](std::size_t n) {
                for (std::size_t i = 0; i < n; ++i) {
                    if (square) {
                        sqr(f->r.data(), f->a.data(), f->modulus);
                    } else {
                        mul(f->r.data(), f->a.data(), f->b.data(), f->modulus);
                    }
                    Consume(f->r[0]);
                }
            };
            row.floor = [f, square](std::size_t n) {
                for (std::size_t i = 0; i < n; ++i) {
                    BN_mod_mul_montgomery(f->br, f->ba, square ? f->ba : f->bb, f->mont, f->ctx);
                    Consume(f->br);
                }
            };
            // One untimed call fills r, which Check then compares; swapping the two lines would
            // compare a vector of zeros.
            row.library(1);
            f->Check(square, "MULX/ADX " + row.operation);
            // There is no peer and targetAgainstPeer stays false, so this limit applies to the
            // library/floor ratio.
            row.target = 1.0;
            row.targetText = "≤ 1.00× OpenSSL";
            suite.rows.push_back(std::move(row));
        }
    }
}

// Both halves: the fixtures' a raised to their b, modulo their m.
void AddIfmaRows(Suite &suite) {
    suite.tables.push_back({"RSA exponentiation pair", "2 × OpenSSL BN_mod_exp_mont_consttime", "",
                            "The CRT's two exponentiations with full-width moduli and exponents; Calvorn is the "
                            "AVX-512 IFMA kernel called directly, both halves in one call, conversions included."});
    for (std::size_t size = 0; size < 2; ++size) {
        const std::size_t limbs = size == 0 ? 8 : 16;
        // Two fixtures with independent moduli, as the two primes of a key would be; the closures
        // copy the array and so hold both.
        std::shared_ptr<KernelFixture> half[2] = {std::make_shared<KernelFixture>(limbs),
                                                  std::make_shared<KernelFixture>(limbs)};
        const arith::ModExpPairKernel pair = arith::kIfmaKernels.expPair[size];
        Row row;
        row.table = "RSA exponentiation pair";
        row.operation = "two modular exponentiations";
        row.size = std::to_string(64 * limbs) + "-bit moduli";
        row.library = [half, pair](std::size_t n) {
            // The pointer arrays are set up once per batch, outside the loop, and add next to
            // nothing to the time per operation.
            Limb *const r[2] = {half[0]->r.data(), half[1]->r.data()};
            const Limb *const base[2] = {half[0]->a.data(), half[1]->a.data()};
            const Limb *const exponent[2] = {half[0]->b.data(), half[1]->b.data()};
            const arith::MontModulus *const modulus[2] = {&half[0]->modulus, &half[1]->modulus};
            for (std::size_t i = 0; i < n; ++i) {
                pair(r, base, exponent, modulus);
                Consume(half[0]->r[0]);
            }
        };
        row.floor = [half](std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) {
                // Two calls in sequence make one operation here, matching the single kernel call
                // that handles both halves.
                for (const auto &h : half) BN_mod_exp_mont_consttime(h->br, h->ba, h->bb, h->bm, h->ctx, h->mont);
                Consume(half[0]->br);
            }
        };
        row.library(1);
        for (const auto &h : half) {
            Require(BN_mod_exp_mont_consttime(h->br, h->ba, h->bb, h->bm, h->ctx, h->mont) == 1,
                    "OpenSSL exponentiation");
            // The kernel returns ordinary residues, not Montgomery form, so its limbs compare
            // directly with OpenSSL's result.
            std::vector<Limb> expected(limbs);
            KernelFixture::Export(h->br, expected);
            Require(h->r == expected, "IFMA exponentiation pair against OpenSSL");
        }
        row.target = 1.0;
        row.targetText = "≤ 1.00× OpenSSL";
        suite.rows.push_back(std::move(row));
    }
}

}  // namespace

void AddRsaKernelRows(Suite &suite) {
    // The kernels use instructions that fault on a processor without them, and the self-checks
    // already run them. Hence the test comes before any row is built, and a table is added only
    // together with its rows.
    const CpuFeatures &cpu = ProcessorFeatures();
    if (arith::MulxRuns(cpu)) AddMulxRows(suite);
    if (arith::IfmaRuns(cpu)) AddIfmaRows(suite);
}

}  // namespace calvorn::bench
