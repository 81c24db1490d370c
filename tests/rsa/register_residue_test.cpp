// After every RSA call, on every RSA path that runs here, no vector register
// holds an 8-octet window of p, q, d, dP, dQ or qInv (in either byte order)
// or of the message a call encrypts or a decryption recovers. The record is
// passed by value on the stack exactly as a compiled caller passes it, from
// cleared registers, and the registers are stored by the instructions the
// call returns into (vector_registers.hpp).
#include "openssl_peer.hpp"
#include "rsa_calls.hpp"
#include "rsa_paths.hpp"
#include "secret_windows.hpp"
#include "vector_registers.hpp"

#include <openssl/bn.h>
#include <openssl/rsa.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace calvorn::test {
namespace {

constexpr std::size_t kWindow = 8;
// The record fills whole quadwords, so the arguments after it follow at once.
static_assert(sizeof(RSA_KeyRecord) % 8 == 0, "the record's size in quadwords");
constexpr std::size_t kRecordWords = sizeof(RSA_KeyRecord) / 8;

uint64_t Arg(const void *pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}
uint64_t Arg(int32_t value) {
    return static_cast<uint64_t>(static_cast<uint32_t>(value));
}

SecretWindows KeyWindows(const TestKey &key, const Bytes &message) {
    SecretWindows windows(kWindow);
    const std::pair<const char *, const BIGNUM *> secrets[] = {
        {"p", key.parts.p.get()},   {"q", key.parts.q.get()},   {"d", key.parts.d.get()},
        {"dP", key.parts.dP.get()}, {"dQ", key.parts.dQ.get()}, {"qInv", key.parts.qInv.get()}};
    for (const auto &[name, value] : secrets) {
        Bytes bigEndian(static_cast<std::size_t>(BN_num_bytes(value)));
        BN_bn2bin(value, bigEndian.data());
        windows.Add(name, bigEndian);
        windows.Add(name, Bytes(bigEndian.rbegin(), bigEndian.rend()));
    }
    windows.Add("message", message);
    return windows;
}

// An export called as (record, six register arguments, `more` on the stack
// after the record).
struct Call {
    const char *name;
    const void *function;
    uint64_t registers[6];
    std::vector<uint64_t> more;
    int32_t expected;
};

std::vector<std::string> Residue(const VectorRegisters &registers, const SecretWindows &windows) {
    std::vector<std::string> found;
    for (std::size_t r = 0; r < VectorRegisterCount(); ++r) {
        for (const SecretWindows::Hit &hit : windows.Find(registers.bytes[r], VectorRegisterWidth())) {
            found.push_back("register " + std::to_string(r) + ": " + hit.name);
        }
    }
    return found;
}

using RsaRegisters = testing::TestWithParam<const RsaPath *>;

TEST_P(RsaRegisters, NoKeyPartOrMessageLeftInAVectorRegister) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' runtimes copy memory through the vector registers: ordinary builds only";
#endif
    if (VectorRegisterWidth() == 0) GTEST_SKIP() << "the register probe is written for x86-64";
    CALVORN_SKIP_UNLESS_RSA_PATH_RUNS(GetParam());
    const ForcedRsaPath forced(GetParam());
    for (const int bits : {1024, 2048}) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        const TestKey &key = SharedKey(bits);
        const int32_t units = key.keyUnits;
        const Bytes message = PatternBytes(32, 5);
        const Bytes v15Ciphertext = PeerEncrypt(key, message, RSA_PKCS1_PADDING);
        const Bytes oaepCiphertext = PeerOaepNotV15(key, message);
        const Bytes signature =
            Sign(key.record, KEY_PRIVATE, message, 0, units, PADDING_PKCS1_V15, SIG_HASH_SHA256).output;
        RSA_KeyRecord brokenP = key.record;  // refused by the private-key check
        brokenP.p[5] ^= 0x10;
        Bytes output(static_cast<std::size_t>(key.modulusLen));
        int32_t outputLen = 0;
        const uint64_t in = Arg(message.data()), out = Arg(output.data()), len = Arg(&outputLen);
        const auto sign = reinterpret_cast<const void *>(&RSA_Sign);
        const auto encrypt = reinterpret_cast<const void *>(&RSA_Encryption);
        const auto decrypt = reinterpret_cast<const void *>(&RSA_Decryption);
        const Call calls[] = {
            {"sign v1.5", sign, {KEY_PRIVATE, in, 0, out, len, Arg(units)}, {PADDING_PKCS1_V15, SIG_HASH_SHA256}, 0},
            {"sign PSS", sign, {KEY_PRIVATE, in, 32, out, len, Arg(units)}, {PADDING_PSS, 0}, 0},
            {"encrypt v1.5, private key", encrypt, {KEY_PRIVATE, in, 32, out, len, Arg(units)}, {PADDING_PKCS1_V15}, 0},
            {"encrypt OAEP", encrypt, {KEY_PUBLIC, in, 32, out, len, Arg(units)}, {PADDING_OAEP}, 0},
            {"decrypt v1.5",
             decrypt,
             {KEY_PRIVATE, Arg(v15Ciphertext.data()), 0, out, len, Arg(units)},
             {PADDING_PKCS1_V15},
             0},
            {"decrypt OAEP",
             decrypt,
             {KEY_PRIVATE, Arg(oaepCiphertext.data()), 0, out, len, Arg(units)},
             {PADDING_OAEP},
             0},
            {"decrypt, bad padding",
             decrypt,
             {KEY_PRIVATE, Arg(oaepCiphertext.data()), 0, out, len, Arg(units)},
             {PADDING_PKCS1_V15},
             -1},
            {"verify v1.5",
             reinterpret_cast<const void *>(&RSA_Verfiy),
             {KEY_PUBLIC, in, 0, Arg(signature.data()), Arg(units), PADDING_PKCS1_V15},
             {SIG_HASH_SHA256},
             0},
        };
        const SecretWindows windows = KeyWindows(key, message);
        const RSA_KeyRecord *const records[] = {&key.record, &brokenP};
        for (const RSA_KeyRecord *record : records) {
            for (const Call &call : calls) {
                const bool broken = record == &brokenP;
                SCOPED_TRACE(std::string(call.name) + (broken ? ", broken p" : ""));
                std::vector<uint64_t> stack(kRecordWords);
                std::memcpy(stack.data(), record, sizeof *record);
                stack.insert(stack.end(), call.more.begin(), call.more.end());
                VectorRegisters registers;
                // The second call is measured: the first settles what is done once.
                ProbeVectorRegisters(call.function, call.registers, stack.data(), stack.size(), registers);
                std::memcpy(stack.data(), record, sizeof *record);  // the call wiped its copy
                const auto result = static_cast<int32_t>(
                    ProbeVectorRegisters(call.function, call.registers, stack.data(), stack.size(), registers));
                EXPECT_EQ(result, broken ? -1 : call.expected);  // every call checks the whole record
                const std::vector<std::string> residue = Residue(registers, windows);
                EXPECT_TRUE(residue.empty())
                    << residue.size() << " windows, the first in " << (residue.empty() ? "" : residue.front());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, RsaRegisters, testing::ValuesIn(AllRsaPaths()), PathName);

}  // namespace
}  // namespace calvorn::test
