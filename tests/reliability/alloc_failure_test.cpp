// Exhausted memory at every allocation of every RSA path: for k = 1, 2, ...
// the k-th allocation of the call is refused until the call gets through.
// Each refused run must return exactly -1, leave *outputLen (and, where the
// format promises it, the output) untouched, write nothing past the block,
// release everything it obtained and let no exception out. The run that gets
// through must give the reference result: exhausted memory never turns into
// a success with a wrong block.
#include "alloc_failure.hpp"
#include "built_key.hpp"
#include "openssl_peer.hpp"
#include "rsa/key_operations.hpp"
#include "rsa/working_key.hpp"
#include "rsa_calls.hpp"
#include "rsa_paths.hpp"

#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

namespace calvorn::test {
namespace {

enum class Path { V15Encrypt, V15Decrypt, OaepEncrypt, OaepDecrypt, V15Sign, PssSign, V15Verify, PublicOp, PrivateOp };

struct Case {
    const char *name;
    Path path;
    int bits;
};

using Param = std::tuple<Case, const RsaPath *>;

std::string CaseName(const ::testing::TestParamInfo<Param> &info) {
    const Case &c = std::get<0>(info.param);
    return std::string(c.name) + "_" + std::to_string(c.bits) + "_" + std::get<1>(info.param)->name;
}

constexpr unsigned kRandSeed = 20240501u;  // fixes the padding octets of every run

struct Outcome : RsaCall {
    alloc::Tally tally;
    bool threw = false;
};

// On every RSA path: the library's own engine allocates nothing at all, so
// there its sweep has nothing to refuse and stands guard that it stays so;
// the "mbedtls" path allocates and is swept.
class AllocationFailure : public ::testing::TestWithParam<Param> {
protected:
    static const Case &C() { return std::get<0>(GetParam()); }
    const ForcedRsaPath forced_{std::get<1>(GetParam())};
    const bool engine_ = std::get<1>(GetParam())->kernel != nullptr;
    const TestKey &key_ = SharedKey(C().bits);
    const Bytes message_ = PatternBytes(static_cast<std::size_t>(key_.modulusLen / 4), 7);
    Bytes ciphertext_;  // for the decrypting paths, made by the peer
    Bytes block_;       // for the key operations: a value below n
    Bytes digest_;      // SHA-256 of the message, for the signing paths
    Bytes signature_;   // the peer's v1.5 signature of digest_

    void SetUp() override {
        CALVORN_SKIP_UNLESS_RSA_PATH_RUNS(std::get<1>(GetParam()));
        const Path path = C().path;
        ciphertext_ =
            PeerEncrypt(key_, message_, path == Path::OaepDecrypt ? RSA_PKCS1_OAEP_PADDING : RSA_PKCS1_PADDING);
        block_ = ciphertext_;
        digest_ = PeerDigest(EVP_sha256(), message_);
        signature_ = PeerSign(key_, EVP_sha256(), digest_);
    }

    // One call of the path with the k-th allocation refused (k = 0: none).
    Outcome Run(std::size_t k) {
        Outcome out;
        std::srand(kRandSeed);
        const RSA_KeyRecord &record = key_.record;
        const int32_t units = key_.keyUnits;
        WorkingKeyPtr workingKey;
        if (IsKeyOperation()) {
            workingKey = BuildKey(record, units);  // not armed
        }
        alloc::FailNth(k);
        try {
            switch (C().path) {
            case Path::V15Encrypt:
                out.result = RSA_Encryption(record, KEY_PUBLIC, message_.data(), static_cast<int32_t>(message_.size()),
                                            out.output.data(), &out.outputLen, units, PADDING_PKCS1_V15);
                break;
            case Path::V15Decrypt:
                out.result = RSA_Decryption(record, KEY_PRIVATE, ciphertext_.data(), 0, out.output.data(),
                                            &out.outputLen, units, PADDING_PKCS1_V15);
                break;
            case Path::OaepEncrypt:
                out.result = RSA_Encryption(record, KEY_PUBLIC, message_.data(), static_cast<int32_t>(message_.size()),
                                            out.output.data(), &out.outputLen, units, PADDING_OAEP);
                break;
            case Path::OaepDecrypt:
                out.result = RSA_Decryption(record, KEY_PRIVATE, ciphertext_.data(), 0, out.output.data(),
                                            &out.outputLen, units, PADDING_OAEP);
                break;
            case Path::V15Sign:
            case Path::PssSign:
                out.result = RSA_Sign(record, KEY_PRIVATE, digest_.data(), static_cast<int32_t>(digest_.size()),
                                      out.output.data(), &out.outputLen, units,
                                      C().path == Path::PssSign ? PADDING_PSS : PADDING_PKCS1_V15, SIG_HASH_SHA256);
                break;
            case Path::V15Verify:
                out.result = RSA_Verfiy(record, KEY_PUBLIC, digest_.data(), static_cast<int32_t>(digest_.size()),
                                        signature_.data(), units, PADDING_PKCS1_V15, SIG_HASH_SHA256);
                break;
            case Path::PublicOp: out.result = RSA_PublicOp(*workingKey, block_.data(), out.output.data()).code(); break;
            case Path::PrivateOp:
                out.result = RSA_PrivateOp(*workingKey, block_.data(), out.output.data()).code();
                break;
            }
        } catch (...) {
            out.threw = true;
        }
        // The key operations cache Montgomery constants in the working key:
        // release it inside the window, less what a fresh key releases.
        workingKey.reset();
        out.tally = alloc::Disarm();
        if (IsKeyOperation()) out.tally.releases -= FreshKeyReleases();
        return out;
    }

    std::size_t FreshKeyReleases() {
        if (freshKeyReleases_ == 0) {
            WorkingKeyPtr fresh = BuildKey(key_.record, key_.keyUnits);
            alloc::FailNth(0);
            fresh.reset();
            freshKeyReleases_ = alloc::Disarm().releases;
        }
        return freshKeyReleases_;
    }
    std::size_t freshKeyReleases_ = 0;

    bool IsKeyOperation() const { return C().path == Path::PublicOp || C().path == Path::PrivateOp; }
    // The encrypting and signing paths lay their block into the output
    // before the key operation and may leave it there after a failure; every
    // other path promises an untouched output.
    bool OutputKeptOnFailure() const {
        switch (C().path) {
        case Path::V15Encrypt:
        case Path::OaepEncrypt:
        case Path::V15Sign:
        case Path::PssSign: return false;
        default: return true;
        }
    }
    // What the length out-parameter receives on success.
    int32_t ExpectedLen() const {
        switch (C().path) {
        case Path::V15Decrypt:
        case Path::OaepDecrypt: return static_cast<int32_t>(message_.size());
        case Path::V15Verify: return kUnwrittenLen;  // no length argument
        default: return key_.modulusLen;
        }
    }

    // The independent judgement of an unhindered run.
    void CheckReference(const Outcome &out) {
        const int32_t len = C().path == Path::V15Verify ? 0 : ExpectedLen();
        const Bytes written(out.output.begin(), out.output.begin() + len);
        switch (C().path) {
        case Path::V15Encrypt: EXPECT_EQ(PeerDecrypt(key_, written, RSA_PKCS1_PADDING), message_); break;
        case Path::OaepEncrypt: EXPECT_EQ(PeerDecrypt(key_, written, RSA_PKCS1_OAEP_PADDING), message_); break;
        case Path::V15Decrypt:
        case Path::OaepDecrypt: EXPECT_EQ(written, message_); break;
        case Path::V15Sign: EXPECT_EQ(written, signature_); break;
        case Path::PssSign: EXPECT_TRUE(PeerVerify(key_, EVP_sha256(), digest_, written, true)); break;
        case Path::V15Verify: EXPECT_TRUE(out.OutputUntouched()); break;
        case Path::PublicOp: EXPECT_EQ(written, PeerRawPublic(key_, block_)); break;
        case Path::PrivateOp: EXPECT_EQ(written, PeerRawPrivate(key_, block_)); break;
        }
    }
};

TEST_P(AllocationFailure, EveryRefusedAllocationFailsCleanly) {
    const Outcome reference = Run(0);
    ASSERT_FALSE(reference.threw);
    ASSERT_EQ(reference.result, 0);
    if (!IsKeyOperation()) {
        ASSERT_EQ(reference.outputLen, ExpectedLen());
    }
    ASSERT_EQ(reference.tally.Outstanding(), 0) << "an unhindered call leaks";
    CheckReference(reference);
    const std::size_t allocations = reference.tally.allocations;
    if (engine_) {
        EXPECT_EQ(allocations, 0u) << "the engine's RSA calls must not allocate";
        return;
    }
    ASSERT_GT(allocations, 0u) << "nothing to refuse: the interposer sees no allocation";

    std::size_t points = 0;
    std::size_t absorbed = 0;  // refused, yet the call got through with the exact result
    for (std::size_t k = 1;; ++k) {
        ASSERT_LE(k, allocations + 1) << "the call allocates more under failure than without";
        const Outcome out = Run(k);
        SCOPED_TRACE("allocation " + std::to_string(k) + " refused");
        ASSERT_FALSE(out.threw) << "an exception left the call";
        EXPECT_EQ(out.tally.Outstanding(), 0) << "storage obtained before the failure was not released";
        EXPECT_TRUE(std::all_of(out.output.begin() + key_.modulusLen, out.output.end(), [](uint8_t b) {
            return b == kUnwritten;
        })) << "written past the block";
        if (!out.tally.injected) {
            // The call got through: it must be the reference result.
            EXPECT_EQ(out.result, 0);
            EXPECT_EQ(out.outputLen, reference.outputLen);
            EXPECT_EQ(out.output, reference.output);
            break;
        }
        ++points;
        if (out.result == 0) {
            // Mbed TLS 2.28.3's mbedtls_mpi_exp_mod ignores a failed copy of
            // its result argument into its table (the entry is grown and
            // overwritten right after) and a failed final copy into the
            // result (which the key operations pre-grow, so that it never
            // allocates). A refusal it absorbs must leave the exact result.
            ++absorbed;
            EXPECT_EQ(out.outputLen, reference.outputLen);
            EXPECT_EQ(out.output, reference.output) << "exhausted memory gave a success with a wrong block";
            continue;
        }
        if (IsKeyOperation()) {
            EXPECT_NE(out.result, 0) << "a refused allocation reported success";
        } else {
            EXPECT_EQ(out.result, -1);
            EXPECT_EQ(out.outputLen, kUnwrittenLen);
        }
        if (OutputKeptOnFailure()) {
            EXPECT_TRUE(out.OutputUntouched()) << "output written by a failed call";
        }
    }
    EXPECT_EQ(points, allocations);
    // Mbed TLS absorbs at most one refusal per modular exponentiation.
    EXPECT_LE(absorbed, 3u);
    std::printf("[ alloc    ] %-11s %4d-bit key: %3zu failure points, %3zu fail with -1, %zu absorbed\n", C().name,
                C().bits, points, points - absorbed, absorbed);
    RecordProperty("failure_points", static_cast<int>(points));
    RecordProperty("absorbed", static_cast<int>(absorbed));
}

const Case kCases[] = {
    {"V15Encrypt", Path::V15Encrypt, 1024},   {"V15Encrypt", Path::V15Encrypt, 2048},
    {"V15Decrypt", Path::V15Decrypt, 1024},   {"V15Decrypt", Path::V15Decrypt, 2048},
    {"OaepEncrypt", Path::OaepEncrypt, 1024}, {"OaepEncrypt", Path::OaepEncrypt, 2048},
    {"OaepDecrypt", Path::OaepDecrypt, 1024}, {"OaepDecrypt", Path::OaepDecrypt, 2048},
    {"V15Sign", Path::V15Sign, 1024},         {"V15Sign", Path::V15Sign, 2048},
    {"PssSign", Path::PssSign, 1024},         {"PssSign", Path::PssSign, 2048},
    {"V15Verify", Path::V15Verify, 1024},     {"V15Verify", Path::V15Verify, 2048},
    {"PublicOp", Path::PublicOp, 1024},       {"PublicOp", Path::PublicOp, 2048},
    {"PrivateOp", Path::PrivateOp, 1024},     {"PrivateOp", Path::PrivateOp, 2048},
};
INSTANTIATE_TEST_SUITE_P(RsaPaths, AllocationFailure,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(AllRsaPaths())), CaseName);

// The interposer itself: it must see the allocations of both the C
// allocator and operator new, and refuse exactly the one asked for.
TEST(AllocationInterposer, RefusesExactlyTheKthAllocation) {
    alloc::FailNth(2);
    void *first = std::malloc(16);
    void *second = std::calloc(4, 4);
    void *third = std::malloc(16);
    std::free(first);
    std::free(third);
    std::free(second);  // null
    alloc::Tally tally = alloc::Disarm();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    EXPECT_TRUE(tally.injected);
    EXPECT_EQ(tally.allocations, 2u);
    EXPECT_EQ(tally.Outstanding(), 0);

    alloc::FailNth(1);
    bool refused = false;
    try {
        void *value = ::operator new(sizeof(int));  // not elidable, unlike a new-expression
        ::operator delete(value);
    } catch (const std::bad_alloc &) {
        refused = true;
    }
    tally = alloc::Disarm();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(tally.injected);
}

}  // namespace
}  // namespace calvorn::test
