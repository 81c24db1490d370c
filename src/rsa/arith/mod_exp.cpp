/*
 * Raises residues to a power in Montgomery form: rr carries the base in, the kernels square and
 * multiply, and a product with plain 1 brings the result out. The secret routine makes the same
 * sequence of kernel calls for every exponent value, while the public one follows the bits of e.
 * The pair routine uses a joint kernel if there is one and otherwise runs the secret routine
 * twice.
 */
#include "rsa/arith/mod_exp.hpp"

#include "rsa/arith/limb_ops.hpp"
#include "rsa/arith/montgomery.hpp"

namespace calvorn::arith {
namespace {

constexpr std::size_t kWindowBits = 4;
constexpr std::size_t kTableSize = std::size_t{1} << kWindowBits;

// The window of exponent bits [at, at + 4); at is public, the bits are not.
Limb WindowAt(const Limb *exponent, std::size_t at) noexcept {
    // Windows start at multiples of 4, so none straddles two limbs: at = 68 reads limb 1 shifted
    // by 4.
    return (exponent[at / 64] >> (at % 64)) & (kTableSize - 1);
}

// r = table[index], every entry read. The limb count is fixed at compile
// time, so the masked reads become a few vector operations per entry.
template <std::size_t N>
void ReadEntryOf(Limb *__restrict r, const Limb *__restrict table, Limb index) noexcept {
    Zero(r, N);
    for (std::size_t e = 0; e < kTableSize; ++e) {
        // All-ones for the matching entry alone, so the OR keeps that entry without the index
        // choosing an address.
        const Limb mask = EqualMask(index, static_cast<Limb>(e));
        for (std::size_t i = 0; i < N; ++i) r[i] |= mask & table[e * N + i];
    }
}

void ReadEntry(Limb *r, const Limb *table, Limb index, std::size_t n) noexcept {
    switch (n) {  // a public count
    case 8: return ReadEntryOf<8>(r, table, index);
    case 16: return ReadEntryOf<16>(r, table, index);
    // Entries are read kMaxLimbs apart here, so n must be 32 for that to match the table's stride.
    default: return ReadEntryOf<kMaxLimbs>(r, table, index);
    }
}

}  // namespace

void ModExpSecret(Limb *r, const Limb *base, const Limb *exponent, const MontModulus &m, const Limb *rr,
                  const ArithKernels &k) noexcept {
    const std::size_t n = m.limbs;
    const MontMulKernel mul = k.mul[KernelIndex(n)];
    const MontSqrKernel sqr = k.sqr[KernelIndex(n)];
    SecretLimbs<kTableSize * kMaxLimbs> table;
    SecretLimbs<kMaxLimbs> acc, entry;

    // table[i] = base^i * R mod m
    Limb one[kMaxLimbs] = {1};
    mul(table, rr, one, m);  // R mod m
    mul(table + n, base, rr, m);
    for (std::size_t i = 2; i < kTableSize; ++i) mul(table + i * n, table + (i - 1) * n, table + n, m);

    // Starts at the topmost window: 508 for 8 limbs, leaving 127 rounds down to bit 0.
    std::size_t at = 64 * n - kWindowBits;
    ReadEntry(acc, table, WindowAt(exponent, at), n);
    while (at != 0) {
        at -= kWindowBits;
        // Four squarings multiply the exponent so far by 16: after window 3, window 5 gives 3 * 16
        // + 5 = 53.
        for (std::size_t s = 0; s < kWindowBits; ++s) sqr(acc, acc, m);
        ReadEntry(entry, table, WindowAt(exponent, at), n);
        // A zero window still multiplies, by table[0], which is 1 in Montgomery form, so timing
        // does not show it.
        mul(acc, acc, entry, m);
    }
    mul(r, acc, one, m);  // out of Montgomery form
}

void ModExpPair(Limb *const r[2], const Limb *const base[2], const Limb *const exponent[2],
                const MontModulus *const modulus[2], const Limb *const rr[2], const ArithKernels &k) noexcept {
    const std::size_t at = KernelIndex(modulus[0]->limbs);
    // Index 2 (32 limbs) has no pair kernel slot, so the bound must be tested before the array is
    // read.
    if (at < 2 && k.expPair[at] != nullptr) {
        k.expPair[at](r, base, exponent, modulus);
        return;
    }
    for (int i = 0; i < 2; ++i) ModExpSecret(r[i], base[i], exponent[i], *modulus[i], rr[i], k);
}

void ModExpPublic(Limb *r, const Limb *base, std::uint32_t e, const MontModulus &m, const Limb *rr,
                  const ArithKernels &k) noexcept {
    const std::size_t n = m.limbs;
    const std::size_t at = KernelIndex(n);
    SecretLimbs<kMaxLimbs> b, acc;
    k.mul[at](b, base, rr, m);
    Copy(acc, b, n);
    // The search for the top set bit needs e != 0 to stop. For e = 65537 it stops at 16, giving
    // sixteen squarings and one multiplication.
    int bit = 31;
    while ((e >> bit) == 0) --bit;
    for (--bit; bit >= 0; --bit) {
        k.sqr[at](acc, acc, m);
        if ((e >> bit) & 1) k.mul[at](acc, acc, b, m);
    }
    const Limb one[kMaxLimbs] = {1};
    k.mul[at](r, acc, one, m);
}

}  // namespace calvorn::arith
