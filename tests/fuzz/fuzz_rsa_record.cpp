// Arbitrary key records and arguments into all four RSA exports. The record
// is either raw fuzzer bytes or one of the fixed keys with a few bytes
// changed; the selectors, keyUnits, padding, hash id and lengths are
// fuzzer-chosen.
// Oracle: a model of the key checks, written here with OpenSSL's integers,
// decides whether the record must be refused; if so every export returns -1
// and writes nothing. Always: the result is 0 or -1; nothing is written
// outside the sizes the exports document (guard bytes on both sides of
// every buffer); the length out-parameter changes only on success and then
// holds a possible value; a failed decryption leaves the output untouched.
#include "calvorn.h"
#include "fuzz_support.hpp"

#include <openssl/bn.h>

#include <memory>

using namespace calvorn::fuzz;

namespace {

using Bn = calvorn::test::BnPtr;

Bn LittleEndian(const uint8_t *field, std::size_t length) {
    Bn value(BN_lebin2bn(field, static_cast<int>(length), nullptr));
    if (!value) Fail("BN_lebin2bn");
    return value;
}

// The checks every RSA call runs, as the key record's rules state them:
// keyUnits 1 or 2; n and e odd; 128 <= bits(n) <= 4096; 2 <= bits(e) <= 64;
// p * q = n; d * e mod (p - 1)(q - 1) = 1; gcd(e, (p - 1)(q - 1)) = 1.
bool KeyChecksPass(const RSA_KeyRecord &record, int32_t keyUnits) {
    if (keyUnits != 1 && keyUnits != 2) return false;
    const auto big = static_cast<std::size_t>(128 * keyUnits), half = static_cast<std::size_t>(64 * keyUnits);
    const Bn n = LittleEndian(record.n, big), d = LittleEndian(record.d, big);
    const Bn p = LittleEndian(record.p, half), q = LittleEndian(record.q, half);
    const Bn e = LittleEndian(reinterpret_cast<const uint8_t *>(&record.e), sizeof record.e);
    if (!BN_is_odd(n.get()) || !BN_is_odd(e.get())) return false;
    if (BN_num_bits(n.get()) < 128 || BN_num_bits(n.get()) > 4096) return false;
    if (BN_num_bits(e.get()) < 2 || BN_num_bits(e.get()) > 64) return false;

    calvorn::test::BnCtxPtr ctx(BN_CTX_new());
    Bn product(BN_new()), pm1(BN_dup(p.get())), qm1(BN_dup(q.get())), h(BN_new()), de(BN_new()), rest(BN_new()),
        g(BN_new());
    if (!ctx || !product || !pm1 || !qm1 || !h || !de || !rest || !g) Fail("BN allocation");
    if (!BN_mul(product.get(), p.get(), q.get(), ctx.get())) Fail("BN_mul");
    if (BN_cmp(product.get(), n.get()) != 0) return false;
    // p * q = n with n odd above 2^127: p and q are odd and at least 3, so
    // (p - 1)(q - 1) is positive.
    if (!BN_sub_word(pm1.get(), 1) || !BN_sub_word(qm1.get(), 1) || !BN_mul(h.get(), pm1.get(), qm1.get(), ctx.get()) ||
        !BN_mul(de.get(), d.get(), e.get(), ctx.get()) || !BN_nnmod(rest.get(), de.get(), h.get(), ctx.get()) ||
        !BN_gcd(g.get(), e.get(), h.get(), ctx.get())) {
        Fail("BN arithmetic");
    }
    return BN_is_one(rest.get()) && BN_is_one(g.get());
}

RSA_KeyRecord MakeRecord(Input &in) {
    RSA_KeyRecord record;
    const uint8_t mode = in.U8();
    if (mode & 1) {
        record = PickKey(static_cast<uint8_t>(mode >> 1)).record;
        auto *bytes = reinterpret_cast<uint8_t *>(&record);
        for (int changes = in.U8() % 8; changes > 0; --changes) {
            const std::size_t at = in.U16() % sizeof record;
            bytes[at] = in.U8();
        }
    } else {
        const Bytes raw = in.Exactly(sizeof record);
        std::memcpy(&record, raw.data(), sizeof record);
    }
    return record;
}

// Mostly meaningful values, sometimes any 32-bit value.
int32_t Small(Input &in, int32_t modulo) {
    const uint8_t b = in.U8();
    return b < 0xF0 ? static_cast<int32_t>(b % modulo) : in.I32();
}

void CheckResult(int32_t result, bool mustRefuse) {
    Require(result == 0 || result == -1, "result neither 0 nor -1");
    Require(result == -1 || !mustRefuse, "a record the key checks refuse was accepted");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    const RSA_KeyRecord record = MakeRecord(in);
    const int32_t keySelector = Small(in, 2);
    const uint8_t unitsByte = in.U8();
    const int32_t keyUnits = unitsByte < 0xE0 ? 1 + unitsByte % 2 : static_cast<int32_t>(in.I32() % 8);
    const int32_t padding = Small(in, 4);
    const int32_t hashId = Small(in, 7);
    const uint8_t lengthChoice = in.U8();
    std::srand(in.U32());

    const bool validUnits = keyUnits == 1 || keyUnits == 2;
    const bool mustRefuse = !KeyChecksPass(record, keyUnits);
    const std::size_t k = validUnits ? static_cast<std::size_t>(128 * keyUnits) : 0;

    // The block argument of decryption and verification: exactly k bytes.
    const Bytes blockBytes = in.Exactly(k);
    Exact block(blockBytes);
    // The message or digest: what is left, but at least a SHA-256 digest long.
    const Bytes rest = in.Rest();
    Bytes padded = rest;
    padded.resize(std::max<std::size_t>(rest.size(), 32), 0);
    Exact input(padded);
    // Lengths the exports must refuse without reading, or the true one.
    int32_t inputLen = static_cast<int32_t>(rest.size());
    if (lengthChoice % 4 == 1) inputLen = in.I32() | INT32_MIN;            // negative
    if (lengthChoice % 4 == 2) inputLen = 1024 + (in.I32() & 0x3FFFFFFF);  // beyond any block

    {
        Guarded output(k);
        int32_t outputLen = kUnwrittenLen;
        const int32_t r =
            RSA_Encryption(record, keySelector, input.data(), inputLen, output.data(), &outputLen, keyUnits, padding);
        CheckResult(r, mustRefuse);
        Require(output.IntactBeyond(r == 0 || !mustRefuse ? k : 0),
                "encryption wrote outside the block, or wrote for a refused record");
        Require(r == 0 ? outputLen == static_cast<int32_t>(k) : outputLen == kUnwrittenLen, "encryption length");
        Require(r != 0 || (validUnits && (padding == PADDING_PKCS1_V15 || padding == PADDING_OAEP)),
                "encryption succeeded with a refused selector");
    }
    {
        Guarded output(k);
        int32_t outputLen = kUnwrittenLen;
        const int32_t r =
            RSA_Decryption(record, keySelector, block.data(), inputLen, output.data(), &outputLen, keyUnits, padding);
        CheckResult(r, mustRefuse);
        if (r == 0) {
            const int32_t longest = static_cast<int32_t>(k) - (padding == PADDING_OAEP ? 66 : 3);
            Require(outputLen >= 0 && outputLen <= longest, "decrypted length out of range");
            Require(output.IntactBeyond(static_cast<std::size_t>(outputLen)), "decryption wrote past the message");
        } else {
            Require(outputLen == kUnwrittenLen, "failed decryption wrote the length");
            Require(output.Untouched(), "failed decryption wrote the output");
        }
    }
    {
        Guarded output(k);
        int32_t outputLen = kUnwrittenLen;
        const int32_t r =
            RSA_Sign(record, keySelector, input.data(), inputLen, output.data(), &outputLen, keyUnits, padding, hashId);
        CheckResult(r, mustRefuse);
        Require(output.IntactBeyond(r == 0 || !mustRefuse ? k : 0),
                "signing wrote outside the block, or wrote for a refused record");
        Require(r == 0 ? outputLen == static_cast<int32_t>(k) : outputLen == kUnwrittenLen, "signing length");
        Require(r != 0 || (validUnits && (padding == PADDING_PKCS1_V15 || padding == PADDING_PSS)),
                "signing succeeded with a refused selector");
    }
    {
        const int32_t r =
            RSA_Verfiy(record, keySelector, input.data(), inputLen, block.data(), keyUnits, padding, hashId);
        CheckResult(r, mustRefuse);
        Require(r != 0 || (validUnits && padding == PADDING_PKCS1_V15), "verification accepted a refused selector");
    }
    Require(input.Holds(padded), "input changed");
    Require(block.Holds(blockBytes), "block argument changed");
    return 0;
}
