#include "rsa/arith/portable_kernels.hpp"

#include "rsa/arith/limb_ops.hpp"

namespace calvorn::arith {
namespace {

// r = t mod m where t (N + 1 limbs, the top one 0 or 1) is below 2m.
template <std::size_t N>
void SubtractOnce(Limb *r, Limb *t, const Limb *m) noexcept {
    Limb reduced[N];
    const Limb borrow = Sub(reduced, t, m, N);
    CopyIf(MaskFromBit(t[N]) | ~MaskFromBit(borrow), t, reduced, N);
    Copy(r, t, N);
    Wipe(reduced, N);
}

// Operand scanning (CIOS): each limb of a multiplies b into t, then one
// Montgomery step divides t by 2^64.
template <std::size_t N>
void MontMul(Limb *r, const Limb *a, const Limb *b, const MontModulus &mod) noexcept {
    const Limb *const m = mod.m;
    Limb t[N + 2] = {};
    for (std::size_t i = 0; i < N; ++i) {
        Limb carry = 0;
        for (std::size_t j = 0; j < N; ++j) t[j] = MulAddAdd(a[i], b[j], t[j], carry, carry);
        Limb over = 0;
        t[N] = AddCarry(t[N], carry, 0, over);
        t[N + 1] = over;
        const Limb u = t[0] * mod.mInv;  // clears the low limb
        (void)MulAddAdd(u, m[0], t[0], 0, carry);
        for (std::size_t j = 1; j < N; ++j) t[j - 1] = MulAddAdd(u, m[j], t[j], carry, carry);
        t[N - 1] = AddCarry(t[N], carry, 0, over);
        t[N] = t[N + 1] + over;
    }
    SubtractOnce<N>(r, t, m);
    Wipe(t, N + 2);
}

// The square in full (each cross product once, then doubled, then the
// squares of the limbs), then N Montgomery steps: about 3/4 of MontMul's
// multiplications.
template <std::size_t N>
void MontSqr(Limb *r, const Limb *a, const MontModulus &mod) noexcept {
    const Limb *const m = mod.m;
    Limb t[2 * N + 1] = {};
    for (std::size_t i = 0; i < N; ++i) {
        Limb carry = 0;
        for (std::size_t j = i + 1; j < N; ++j) t[i + j] = MulAddAdd(a[i], a[j], t[i + j], carry, carry);
        t[i + N] = carry;
    }
    for (std::size_t k = 2 * N - 1; k > 0; --k) t[k] = t[k] << 1 | t[k - 1] >> 63;
    t[0] <<= 1;
    Limb carry = 0;
    for (std::size_t i = 0; i < N; ++i) {
        Limb high = 0;
        const Limb low = MulAddAdd(a[i], a[i], 0, 0, high);
        t[2 * i] = AddCarry(t[2 * i], low, carry, carry);
        t[2 * i + 1] = AddCarry(t[2 * i + 1], high, carry, carry);
    }
    // a^2 < m^2 < m R: the reduction leaves a value below 2m.
    Limb top = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const Limb u = t[i] * mod.mInv;
        Limb c = 0;
        for (std::size_t j = 0; j < N; ++j) t[i + j] = MulAddAdd(u, m[j], t[i + j], c, c);
        t[i + N] = AddCarry(t[i + N], c, top, top);
    }
    t[2 * N] = top;
    SubtractOnce<N>(r, t + N, m);
    Wipe(t, 2 * N + 1);
}

}  // namespace

const ArithKernels kPortableKernels = {
    {MontMul<8>, MontMul<16>, MontMul<32>},
    {MontSqr<8>, MontSqr<16>, MontSqr<32>},
    {nullptr, nullptr},
};

}  // namespace calvorn::arith
