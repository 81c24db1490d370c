#include "rsa/arith/portable_kernels.hpp"

#include "rsa/arith/limb_ops.hpp"

namespace calvorn::arith {
namespace {

template <std::size_t N>
void MontMul(Limb *r, const Limb *a, const Limb *b, const MontModulus &mod) noexcept {
    const Limb *const m = mod.m;
    Limb t[N + 2] = {};
    for (std::size_t i = 0; i < N; ++i) {
        // t += a[i] * b
        Limb carry = 0;
        for (std::size_t j = 0; j < N; ++j) t[j] = MulAddAdd(a[i], b[j], t[j], carry, carry);
        Limb over = 0;
        t[N] = AddCarry(t[N], carry, 0, over);
        t[N + 1] = over;
        // t = (t + u * m) / 2^64, u chosen to clear the low limb
        const Limb u = t[0] * mod.mInv;
        (void)MulAddAdd(u, m[0], t[0], 0, carry);
        for (std::size_t j = 1; j < N; ++j) t[j - 1] = MulAddAdd(u, m[j], t[j], carry, carry);
        t[N - 1] = AddCarry(t[N], carry, 0, over);
        t[N] = t[N + 1] + over;
    }
    // t < 2m: subtract m where t is at least m.
    Limb reduced[N];
    const Limb borrow = Sub(reduced, t, m, N);
    CopyIf(MaskFromBit(t[N]) | ~MaskFromBit(borrow), t, reduced, N);
    Copy(r, t, N);
    Wipe(t, N + 2);
    Wipe(reduced, N);
}

template <std::size_t N>
void MontSqr(Limb *r, const Limb *a, const MontModulus &mod) noexcept {
    MontMul<N>(r, a, a, mod);
}

}  // namespace

const ArithKernels kPortableKernels = {
    {MontMul<8>, MontMul<16>, MontMul<32>},
    {MontSqr<8>, MontSqr<16>, MontSqr<32>},
    {nullptr, nullptr},
};

}  // namespace calvorn::arith
