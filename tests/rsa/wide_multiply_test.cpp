// The double-width multiply-accumulate that every kernel is built from, in
// its 32-bit form (the one 32-bit builds use) against unsigned __int128 on
// the extreme operands and pseudo-random ones.
#include "rsa/arith/wide_multiply.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace calvorn::arith {
namespace {

#if defined(__SIZEOF_INT128__)
TEST(WideMultiply, HalvesAgreeWithInt128) {
    const Limb edges[] = {0,
                          1,
                          2,
                          0xFFFFFFFFull,
                          0x100000000ull,
                          0x8000000000000000ull,
                          0xFFFFFFFF00000000ull,
                          0xFFFFFFFFFFFFFFFFull,
                          0xFFFFFFFFFFFFFFFEull};
    std::mt19937_64 random(18);
    auto check = [](Limb a, Limb b, Limb c, Limb d) {
        const unsigned __int128 t = static_cast<unsigned __int128>(a) * b + c + d;
        Limb hi = 0;
        const Limb lo = MulAddAddFromHalves(a, b, c, d, hi);
        ASSERT_EQ(lo, static_cast<Limb>(t)) << a << " " << b << " " << c << " " << d;
        ASSERT_EQ(hi, static_cast<Limb>(t >> 64)) << a << " " << b << " " << c << " " << d;
    };
    for (Limb a : edges) {
        for (Limb b : edges) {
            for (Limb c : edges) {
                for (Limb d : edges) check(a, b, c, d);
            }
        }
    }
    for (int i = 0; i < 100000; ++i) check(random(), random(), random(), random());
}
#endif

}  // namespace
}  // namespace calvorn::arith
