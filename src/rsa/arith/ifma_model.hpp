// A scalar model of the AVX-512 intrinsics the IFMA kernels use: plain C++
// with the intrinsics' names and, lane by lane, their semantics (Intel's
// Intrinsics Guide), so the kernels' arithmetic, branches and addresses can
// be tested and run under Valgrind on processors without AVX-512. Selected
// by CALVORN_IFMA_MODEL (ifma_model_kernels.cpp); never in the shipped path.
#pragma once

#include <cstdint>
#include <cstring>

namespace calvorn::arith::ifma_model {

struct Zmm {
    std::uint64_t lane[8];
};

inline Zmm _mm512_setzero_si512() {
    return Zmm{};
}

inline Zmm _mm512_set1_epi64(long long value) {
    Zmm r;
    for (std::uint64_t &x : r.lane) x = static_cast<std::uint64_t>(value);
    return r;
}

inline Zmm _mm512_loadu_si512(const void *p) {
    Zmm r;
    std::memcpy(r.lane, p, sizeof r.lane);
    return r;
}

inline void _mm512_storeu_si512(void *p, Zmm a) {
    std::memcpy(p, a.lane, sizeof a.lane);
}

constexpr std::uint64_t kLow52 = (std::uint64_t{1} << 52) - 1;

// a + the low 52 bits of (b mod 2^52) * (c mod 2^52), wrapping at 2^64.
inline Zmm _mm512_madd52lo_epu64(Zmm a, Zmm b, Zmm c) {
    for (int i = 0; i < 8; ++i) {
        const unsigned __int128 product = static_cast<unsigned __int128>(b.lane[i] & kLow52) * (c.lane[i] & kLow52);
        a.lane[i] += static_cast<std::uint64_t>(product) & kLow52;
    }
    return a;
}

// a + bits 103:52 of (b mod 2^52) * (c mod 2^52), wrapping at 2^64.
inline Zmm _mm512_madd52hi_epu64(Zmm a, Zmm b, Zmm c) {
    for (int i = 0; i < 8; ++i) {
        const unsigned __int128 product = static_cast<unsigned __int128>(b.lane[i] & kLow52) * (c.lane[i] & kLow52);
        a.lane[i] += static_cast<std::uint64_t>(product >> 52);
    }
    return a;
}

// Lanes imm..imm+7 of the 16-lane concatenation a:b (b the low half).
inline Zmm _mm512_alignr_epi64(Zmm a, Zmm b, int imm) {
    std::uint64_t joined[16];
    std::memcpy(joined, b.lane, sizeof b.lane);
    std::memcpy(joined + 8, a.lane, sizeof a.lane);
    Zmm r;
    for (int i = 0; i < 8; ++i) r.lane[i] = joined[(imm & 7) + i];
    return r;
}

// Lane i of the result is lane (idx[i] mod 8) of a.
inline Zmm _mm512_permutexvar_epi64(Zmm idx, Zmm a) {
    Zmm r;
    for (int i = 0; i < 8; ++i) r.lane[i] = a.lane[idx.lane[i] & 7];
    return r;
}

inline Zmm _mm512_add_epi64(Zmm a, Zmm b) {
    for (int i = 0; i < 8; ++i) a.lane[i] += b.lane[i];
    return a;
}

inline Zmm _mm512_and_si512(Zmm a, Zmm b) {
    for (int i = 0; i < 8; ++i) a.lane[i] &= b.lane[i];
    return a;
}

inline Zmm _mm512_or_si512(Zmm a, Zmm b) {
    for (int i = 0; i < 8; ++i) a.lane[i] |= b.lane[i];
    return a;
}

// Shifts by 64 or more give 0.
inline Zmm _mm512_srli_epi64(Zmm a, unsigned int imm) {
    for (std::uint64_t &x : a.lane) x = imm < 64 ? x >> imm : 0;
    return a;
}

}  // namespace calvorn::arith::ifma_model
