// Shared by the fuzz targets: reading typed values off the fuzzer's bytes,
// caller buffers fenced by guard bytes, and the fixed keys.
#pragma once

#include "bytes.hpp"
#include "openssl_peer.hpp"
#include "rsa_calls.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace calvorn::fuzz {

using test::Bytes;
using test::kUnwrittenLen;  // what a length holds until a call writes it

// Consumes the fuzzer's input front to back; past the end every value is 0.
class Input {
public:
    Input(const uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    uint8_t U8() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
    uint32_t U32() { return static_cast<uint32_t>(U16()) | static_cast<uint32_t>(U16()) << 16; }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // Up to n bytes (fewer when the input runs out).
    Bytes Take(std::size_t n) {
        const std::size_t k = std::min(n, size_ - pos_);
        Bytes out(data_ + pos_, data_ + pos_ + k);
        pos_ += k;
        return out;
    }
    // Exactly n bytes, zero-filled past the end of the input.
    Bytes Exactly(std::size_t n) {
        Bytes out = Take(n);
        out.resize(n, 0);
        return out;
    }
    Bytes Rest() { return Take(size_ - pos_); }
    std::size_t Left() const { return size_ - pos_; }

private:
    const uint8_t *data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// An output buffer of `size` bytes with guard bytes on both sides, for
// writes beyond the size a call documents (ASan sees those beyond the guards).
class Guarded {
public:
    static constexpr std::size_t kGuard = 64;
    static constexpr uint8_t kFill = 0xC5;

    explicit Guarded(std::size_t size) : size_(size), storage_(size + 2 * kGuard, kFill) {}
    uint8_t *data() { return storage_.data() + kGuard; }
    const uint8_t *data() const { return storage_.data() + kGuard; }
    std::size_t size() const { return size_; }
    Bytes Contents(std::size_t n) const { return Bytes(data(), data() + std::min(n, size_)); }
    // Nothing was written before the buffer or beyond `written` bytes of it.
    bool IntactBeyond(std::size_t written) const {
        const auto untouched = [](uint8_t b) { return b == kFill; };
        return std::all_of(storage_.begin(), storage_.begin() + kGuard, untouched) &&
               std::all_of(storage_.begin() + static_cast<long>(kGuard + written), storage_.end(), untouched);
    }
    bool Untouched() const { return IntactBeyond(0); }

private:
    std::size_t size_;
    test::Bytes storage_;
};

// A read-only argument in a heap block of exactly its size (at least one
// byte, so that an empty one is still a valid pointer): AddressSanitizer
// reports any read past its end. Guard bytes would hide such reads.
class Exact {
public:
    explicit Exact(const Bytes &bytes)
        : size_(bytes.size()), data_(static_cast<uint8_t *>(std::malloc(std::max<std::size_t>(size_, 1)))) {
        if (data_ == nullptr) std::abort();
        if (size_ > 0) std::memcpy(data_, bytes.data(), size_);
    }
    ~Exact() { std::free(data_); }
    Exact(const Exact &) = delete;
    Exact &operator=(const Exact &) = delete;
    uint8_t *data() { return data_; }
    std::size_t size() const { return size_; }
    bool Holds(const Bytes &bytes) const {
        return bytes.size() == size_ && std::equal(bytes.begin(), bytes.end(), data_);
    }

private:
    std::size_t size_;
    uint8_t *data_;
};

// A broken oracle is a finding: report it and stop, so that libFuzzer keeps
// the input that shows it.
[[noreturn]] inline void Fail(const char *what) {
    std::fprintf(stderr, "fuzz oracle failed: %s\n", what);
    std::abort();
}
inline void Require(bool condition, const char *what) {
    if (!condition) Fail(what);
}

// A fixed key as the RSA targets call with it: the same input replays on the
// same key in every process.
struct FuzzKey {
    const test::TestKey *key;
    RSA_KeyRecord record;  // filled for keyUnits
    int32_t keyUnits;
    int32_t modulusLen;   // 128 * keyUnits: the length of every block
    std::size_t nOctets;  // the octets of n itself, modulusLen or fewer
    const char *name;

    // A modulus shorter than its block: v1.5 and OAEP blocks lie above n.
    bool ShortModulus() const { return nOctets < static_cast<std::size_t>(modulusLen); }
};

// The eight keys an input picks from (choice % 8): e = 65537 at 1024 and
// 2048 bits, e = 3, e = 2^31 - 1, e = 0xa1b2c3d5, a 1017-bit modulus (a whole
// number of octets in emBits), and two moduli shorter than their block (1000
// bits at keyUnits 1, 1024 bits at keyUnits 2).
const FuzzKey &PickKey(uint8_t choice);

// The peer's raw RSA operation on a modulusLen-octet block in the direction
// keySelector names (0: the public exponent), left-padded to modulusLen
// octets; false when the block is not below n.
bool PeerRawOperation(const FuzzKey &key, int32_t keySelector, const Bytes &block, Bytes &out);

}  // namespace calvorn::fuzz
