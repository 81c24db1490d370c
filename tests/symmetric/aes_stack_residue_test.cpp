// No key, round key or plaintext stays behind in the stack memory an AES
// call used: every call runs on a thread stack the test owns, from cleared
// vector registers, and afterwards no 8-octet window of the key, of a round
// key of either schedule or of the plaintext may be found anywhere in it.
// Run in the release and the Debug (-O0) build: what the compiler keeps on
// the stack is what is measured.
#include "aes_peer.hpp"
#include "aes_secrets.hpp"
#include "owned_stack.hpp"
#include "paths.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace calvorn::test {
namespace {

constexpr std::size_t kWindow = 8;
constexpr std::size_t kStackSize = 128 * 1024;

class AesStackResidue : public testing::TestWithParam<AesPathName> {};

TEST_P(AesStackResidue, NoKeyRoundKeyOrPlaintextInDeadStack) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers keep their own copies of locals: measured in ordinary builds only";
#endif
    const AesPathName &path = GetParam();
    CALVORN_SKIP_UNLESS_RUNS(path);
    uint32_t seed = 300;
    for (const std::size_t keyLen : {16u, 24u, 32u}) {
        for (const std::size_t blocks : {1u, 2u, 9u, 17u, 31u}) {
            for (const bool encrypt : {true, false}) {
                // On the heap, so that the only copies on the owned stack are the call's.
                const auto key = std::make_unique<Bytes>(PatternBytes(keyLen, ++seed));
                const auto input = std::make_unique<Bytes>(PatternBytes(16 * blocks, ++seed));
                const Bytes expected = PeerAesEcb(encrypt, *key, *input);
                const auto output = std::make_unique<Bytes>(input->size());
                int32_t result = 1;
                auto routine = [&] {
                    result =
                        internal::AES_EcbOnPath(path.path, encrypt, input->data(), static_cast<int32_t>(input->size()),
                                                output->data(), key->data(), static_cast<int32_t>(keyLen));
                };
                OwnedStack stack(kStackSize);
                stack.Run(routine);
                SCOPED_TRACE(testing::Message() << (encrypt ? "encrypt, " : "decrypt, ") << 8 * keyLen << "-bit key, "
                                                << blocks << " blocks");
                ASSERT_EQ(result, 0);
                ASSERT_EQ(*output, expected);
                const SecretWindows secrets = AesSecrets(kWindow, *key, encrypt ? *input : expected);
                const std::vector<SecretWindows::Hit> hits = secrets.Find(stack.data(), stack.size());
                EXPECT_TRUE(hits.empty())
                    << hits.size() << " windows, the first at stack offset " << (hits.empty() ? 0 : hits.front().offset)
                    << " of " << kStackSize << ": " << (hits.empty() ? "" : hits.front().name);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, AesStackResidue, testing::ValuesIn(AllPaths(kAesPaths)), PathTestName);

}  // namespace
}  // namespace calvorn::test
