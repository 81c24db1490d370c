// After every AES, SHA and CRC call, on every path and through the exports,
// no vector register holds any part of a secret: no 8-octet window of the
// key, of any round key of either schedule (OpenSSL's), of the plaintext
// (the ciphertext is public) or of a message, and no 4-octet word of a SHA
// chaining value or of the digest; after a path's own call no register is
// left other than zero. xmm0-15, ymm0-15 in full and zmm0-31 where AVX-512
// runs are stored by the instructions the call returns into, and every call
// starts from cleared registers (vector_registers.hpp).
#include "aes_peer.hpp"
#include "aes_secrets.hpp"
#include "crc16_reference.hpp"
#include "paths.hpp"
#include "peer_schedules.hpp"
#include "secret_windows.hpp"
#include "sha_peer.hpp"
#include "vector_registers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace calvorn::test {
namespace {

constexpr std::size_t kWindow = 8;
constexpr std::size_t kWordWindow = 4;

template <typename Function>
const void *Address(Function *function) {
    return reinterpret_cast<const void *>(function);
}
uint64_t Arg(const void *pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}

std::string RegisterName(std::size_t r) {
    const std::size_t width = VectorRegisterWidth();
    return (width == 64 ? "zmm" : width == 32 ? "ymm" : "xmm") + std::to_string(r);
}

// "ymm3: 9 windows of encryption round key 10", per register and secret.
std::vector<std::string> Residue(const VectorRegisters &registers, const std::vector<const SecretWindows *> &secrets) {
    const std::size_t width = VectorRegisterWidth();
    std::vector<std::string> found;
    for (std::size_t r = 0; r < VectorRegisterCount(); ++r) {
        std::map<std::string, std::size_t> windowsOf;
        for (const SecretWindows *windows : secrets) {
            for (const SecretWindows::Hit &hit : windows->Find(registers.bytes[r], width)) ++windowsOf[hit.name];
        }
        for (const auto &[name, count] : windowsOf) {
            found.push_back(RegisterName(r) + ": " + std::to_string(count) + " windows of " + name);
        }
    }
    return found;
}

// Makes the call twice (the first one settles anything done on first use)
// and returns what the second left in the registers. A path's own code
// clears every register it used, and the probe cleared the others: after
// it (`cleared`) any register that is not zero is reported too, secret or
// not, since what a kernel leaves need not be a window of its input (a
// folded CRC remainder is not).
std::vector<std::string> CallAndProbe(const void *function, const uint64_t (&args)[8],
                                      const std::vector<const SecretWindows *> &secrets, uint64_t &result,
                                      bool cleared) {
    VectorRegisters registers;
    ProbeVectorRegisters(function, args, registers);
    result = ProbeVectorRegisters(function, args, registers);
    std::vector<std::string> found = Residue(registers, secrets);
    for (std::size_t r = 0; cleared && r < VectorRegisterCount(); ++r) {
        const uint8_t *bytes = registers.bytes[r];
        const auto nonzero = std::count_if(bytes, bytes + VectorRegisterWidth(), [](uint8_t b) { return b != 0; });
        if (nonzero != 0) found.push_back(RegisterName(r) + ": not cleared, " + std::to_string(nonzero) + " octets");
    }
    return found;
}

std::string Joined(const std::vector<std::string> &lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size() && i < 8; ++i) joined += "\n  " + lines[i];
    if (lines.size() > 8) joined += "\n  ... " + std::to_string(lines.size() - 8) + " more";
    return joined;
}

// The sanitizers' runtimes copy memory through the vector registers on the
// library's behalf (their memcpy): measured in ordinary builds only.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CALVORN_SKIP_WITHOUT_PROBE() GTEST_SKIP() << "measured in ordinary builds only"
#else
#define CALVORN_SKIP_WITHOUT_PROBE() \
    if (VectorRegisterWidth() == 0) GTEST_SKIP() << "the register probe is written for x86-64"
#endif

// The probe itself: a value left in any lane of any register is found, and
// cleared registers give nothing.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// In assembly: a compiled function that writes 256-bit registers ends with
// a vzeroupper of the compiler's own.
__asm__(R"(
    .text
    .p2align 4
calvorn_test_leave_in_xmm:
    movdqu (%rdi), %xmm5
    ret
calvorn_test_leave_in_ymm_upper_half:
    vpxor %xmm14, %xmm14, %xmm14
    vinserti128 $1, (%rdi), %ymm14, %ymm14
    ret
calvorn_test_leave_in_zmm:
    vbroadcasti32x4 (%rdi), %zmm29
    ret
)");
extern "C" void calvorn_test_leave_in_xmm(const uint8_t *);
extern "C" void calvorn_test_leave_in_ymm_upper_half(const uint8_t *);
extern "C" void calvorn_test_leave_in_zmm(const uint8_t *);
#endif
void LeaveNothing(const uint8_t *) {}

TEST(RegisterProbe, FindsASecretInEveryKindOfLaneAndNothingInClearedRegisters) {
    CALVORN_SKIP_WITHOUT_PROBE();
    const Bytes secret = PatternBytes(16, 1);
    SecretWindows windows(kWindow);
    windows.Add("planted", secret);
    struct Plant {
        std::size_t width;  // the narrowest registers that have the lane
        std::size_t r;
        void (*plant)(const uint8_t *);
    };
    const Plant plants[] = {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
        {16, 5, calvorn_test_leave_in_xmm},
        {32, 14, calvorn_test_leave_in_ymm_upper_half},
        {64, 29, calvorn_test_leave_in_zmm},
#endif
        {0, 0, LeaveNothing}
    };
    for (const Plant &plant : plants) {
        if (plant.width > VectorRegisterWidth()) continue;  // a lane this processor lacks
        VectorRegisters registers;
        ProbeVectorRegisters(Address(plant.plant), {Arg(secret.data())}, registers);
        const std::vector<std::string> residue = Residue(registers, {&windows});
        if (plant.width == 0) {
            EXPECT_EQ(Joined(residue), "");
        } else {
            // Every window of the 16 octets, in that register only.
            EXPECT_EQ(Joined(residue), "\n  " + RegisterName(plant.r) + ": 9 windows of planted");
        }
    }
}

// Who makes the call: each path of a table, then the export on the active
// path (index kExport).
constexpr std::size_t kExport = ~std::size_t{0};
template <typename Kernel, std::size_t N>
std::vector<PathName> Callers(const ProcessorPath<Kernel> (&table)[N]) {
    std::vector<PathName> callers = AllPaths(table);
    callers.push_back({"export", kExport, true});
    return callers;
}
using AesRegisters = testing::TestWithParam<PathName>;
using ShaRegisters = testing::TestWithParam<PathName>;
using CrcRegisters = testing::TestWithParam<PathName>;

TEST_P(AesRegisters, NoKeyRoundKeyOrBlockLeftInAVectorRegister) {
    CALVORN_SKIP_WITHOUT_PROBE();
    const PathName &caller = GetParam();
    CALVORN_SKIP_UNLESS_RUNS(caller);
    const bool exported = caller.path == kExport;
    uint32_t seed = 100;
    for (const std::size_t keyLen : {16u, 24u, 32u}) {
        // One block, pairs, the groups of 4, 8 and 16 and what is left over.
        for (const std::size_t blocks : {1u, 2u, 7u, 9u, 17u, 31u}) {
            for (const bool encrypt : {true, false}) {
                const Bytes key = PatternBytes(keyLen, ++seed), input = PatternBytes(16 * blocks, ++seed);
                const Bytes expected = PeerAesEcb(encrypt, key, input);
                Bytes output(input.size());
                const auto len = static_cast<uint64_t>(input.size());
                const uint64_t exportArgs[8] = {Arg(input.data()), len, Arg(output.data()), Arg(key.data()), keyLen};
                const uint64_t pathArgs[8] = {caller.path,     encrypt, Arg(input.data()), len, Arg(output.data()),
                                              Arg(key.data()), keyLen};
                const void *function =
                    exported ? Address(encrypt ? AES_Encryption : AES_Decryption) : Address(internal::AES_EcbOnPath);
                const SecretWindows secrets = AesSecrets(kWindow, key, encrypt ? input : expected);
                uint64_t result = 1;
                const std::vector<std::string> residue =
                    CallAndProbe(function, exported ? exportArgs : pathArgs, {&secrets}, result, !exported);
                SCOPED_TRACE(testing::Message() << (encrypt ? "encrypt, " : "decrypt, ") << 8 * keyLen << "-bit key, "
                                                << blocks << " blocks");
                ASSERT_EQ(static_cast<int32_t>(result), 0);
                ASSERT_EQ(output, expected);
                EXPECT_EQ(Joined(residue), "") << residue.size() << " windows in the registers";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, AesRegisters, testing::ValuesIn(Callers(kAesPaths)), PathTestName);

// A SHA call's secrets: the message (as read and as loaded word by word
// big-endian), each chaining value and the digest, word by word in both
// byte orders.
void AddWords(SecretWindows &windows, const std::string &name, const std::vector<uint32_t> &words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const uint32_t w = words[i];
        const uint8_t little[4] = {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
                                   static_cast<uint8_t>(w >> 24)};
        const uint8_t big[4] = {little[3], little[2], little[1], little[0]};
        windows.Add(name + " word " + std::to_string(i), little, 4);
        windows.Add(name + " word " + std::to_string(i), big, 4);
    }
}
Bytes WordsSwapped(Bytes bytes) {
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) std::reverse(bytes.begin() + at, bytes.begin() + at + 4);
    return bytes;
}

TEST_P(ShaRegisters, NoMessageChainingValueOrDigestLeftInAVectorRegister) {
    CALVORN_SKIP_WITHOUT_PROBE();
    const PathName &caller = GetParam();
    CALVORN_SKIP_UNLESS_RUNS(caller);
    const bool exported = caller.path == kExport;
    for (const bool sha256 : {false, true}) {
        // Padding in the last block, in a block of its own, several blocks.
        for (const std::size_t length : {3u, 64u, 200u, 1000u}) {
            const Bytes message = PatternBytes(length, static_cast<uint32_t>(length));
            const Bytes expected = sha256 ? PeerSha256(message) : PeerSha1(message);
            SecretWindows blocks(kWindow), words(kWordWindow);
            blocks.Add("message", message);
            blocks.Add("message, words swapped", WordsSwapped(message));
            const auto chaining = PeerShaChainingValues(sha256, message);
            for (std::size_t b = 0; b < chaining.size(); ++b) {
                AddWords(words, "chaining value " + std::to_string(b + 1), chaining[b]);
            }
            std::vector<uint32_t> digestWords;
            for (std::size_t at = 0; at < expected.size(); at += 4) {
                digestWords.push_back(static_cast<uint32_t>(expected[at]) << 24 | expected[at + 1] << 16 |
                                      expected[at + 2] << 8 | expected[at + 3]);
            }
            AddWords(words, "digest", digestWords);

            Bytes digest(32, 0);
            // The path's kernel itself: it takes (input, length, digest), as the export does.
            const ShaKernels *kernels = exported ? nullptr : &kShaPaths[caller.path].kernel;
            const void *function = exported ? (sha256 ? Address(HASH_256_Encrypt) : Address(HASH_1_Encrypt))
                                   : sha256 ? Address(kernels->sha256)
                                            : Address(kernels->sha1);
            const uint64_t args[8] = {Arg(message.data()), length, Arg(digest.data())};
            uint64_t result = 0;
            const std::vector<std::string> residue = CallAndProbe(function, args, {&blocks, &words}, result, !exported);
            SCOPED_TRACE(testing::Message() << (sha256 ? "SHA-256, " : "SHA-1, ") << length << " bytes");
            ASSERT_EQ(Bytes(digest.begin(), digest.begin() + static_cast<long>(expected.size())), expected);
            EXPECT_EQ(Joined(residue), "") << residue.size() << " windows in the registers";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ShaRegisters, testing::ValuesIn(Callers(kShaPaths)), PathTestName);

TEST_P(CrcRegisters, NoInputLeftInAVectorRegister) {
    CALVORN_SKIP_WITHOUT_PROBE();
    const PathName &caller = GetParam();
    CALVORN_SKIP_UNLESS_RUNS(caller);
    const bool exported = caller.path == kExport;
    for (const std::size_t length : {100u, 128u, 1000u, 4133u}) {
        const Bytes input = PatternBytes(length, static_cast<uint32_t>(length) + 7);
        SecretWindows secrets(kWindow);
        secrets.Add("input", input);
        uint16_t crc = 0;
        const uint64_t exportArgs[8] = {0x1D0F, Arg(input.data()), length, Arg(&crc)};
        const uint64_t pathArgs[8] = {0x1D0F, Arg(input.data()), length};
        uint64_t result = 0;
        const std::vector<std::string> residue =
            CallAndProbe(exported ? Address(CRC16) : Address(kCrcPaths[caller.path].kernel),
                         exported ? exportArgs : pathArgs, {&secrets}, result, !exported);
        SCOPED_TRACE(testing::Message() << length << " bytes");
        ASSERT_EQ(exported ? crc : static_cast<uint16_t>(result), BitwiseCrc16(0x1D0F, input.data(), input.size()));
        EXPECT_EQ(Joined(residue), "") << residue.size() << " windows in the registers";
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, CrcRegisters, testing::ValuesIn(Callers(kCrcPaths)), PathTestName);

}  // namespace
}  // namespace calvorn::test
