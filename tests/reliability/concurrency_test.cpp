// All nine exports called from many threads at once, with mixed inputs:
// good and bad key records, both key sizes, every padding, AES keys of every
// length, digests and checksums of many lengths. Every deterministic outcome
// (result, length out-parameter and every byte of the output buffer) must
// equal the one the same call gave when made alone; the outcomes of calls
// that draw random octets are judged one by one (they must decrypt back, or
// verify under the peer).
#include "openssl_peer.hpp"
#include "rsa_calls.hpp"
#include "start_line.hpp"

#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace calvorn::test {
namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 3;

// Holds what one call leaves behind. The members start with marker values, so an output a call
// never touches still holds its marker, and the equality test, which covers the whole buffer, also
// catches stray writes past the result.
struct Outcome {
    int32_t result = 0x7EADBEEF;
    int32_t outputLen = kUnwrittenLen;
    Bytes output = Bytes(kOutputRoom, kUnwritten);
    bool operator==(const Outcome &other) const {
        return result == other.result && outputLen == other.outputLen && output == other.output;
    }
};

// One call of the mix with its expected result. The same Op is run by several threads at once, so
// run may only read what it captured and must write through its Outcome argument alone. An empty
// judge means the outcome is compared with the serial one.
struct Op {
    std::string name;
    int32_t expectResult;
    std::function<void(Outcome &)> run;
    // For calls that draw random octets: judges an outcome on its own
    // instead of comparing it with the one made alone.
    std::function<bool(const Outcome &)> judge;
};

int32_t Len(const Bytes &b) {
    return static_cast<int32_t>(b.size());
}

// The caller must have checked len first: it has to lie between 0 and kOutputRoom, as nothing is
// clamped here.
Bytes Prefix(const Outcome &o, int32_t len) {
    return Bytes(o.output.begin(), o.output.begin() + len);
}

class ConcurrentCalls : public ::testing::Test {
protected:
    std::vector<Op> ops_;

    // Prepares the peer's ciphertexts, digests and signatures once, before any thread exists, and
    // stores each library call as a closure owning copies of its inputs. The threads later share
    // those inputs read-only.
    void AddRsa(const TestKey &key) {
        const std::string tag = std::to_string(key.bits) + " ";
        const RSA_KeyRecord record = key.record;
        const int32_t units = key.keyUnits;
        const int32_t k = key.modulusLen;
        // A quarter of the modulus, 32 octets for k = 128 and 64 for k = 256, leaves room for
        // either padding: v1.5 takes at least 11 octets, and OAEP with SHA-256 would take 66,
        // leaving 62 of 128.
        const Bytes message = PatternBytes(static_cast<std::size_t>(k / 4), static_cast<uint32_t>(k));
        const Bytes v15Ciphertext = PeerEncrypt(key, message, RSA_PKCS1_PADDING);
        // The wrong-padding call below must fail every time. An OAEP block also begins with 0x00,
        // and its masked seed could by chance continue like a v1.5 block, so an arbitrary OAEP
        // ciphertext would not guarantee that result.
        const Bytes oaepCiphertext = PeerOaepNotV15(key, message);
        const Bytes sha256 = PeerDigest(EVP_sha256(), message);
        const Bytes sha1 = PeerDigest(EVP_sha1(), message);
        const Bytes v15Signature = PeerSign(key, EVP_sha256(), sha256);
        Bytes forged = v15Signature;
        // Flipping one bit in the middle octet, index 64 of 128 or 128 of 256, keeps the length
        // right while the value no longer matches the digest.
        forged[static_cast<std::size_t>(k) / 2] ^= 0x01;

        // The outer lambda takes the ciphertext by reference, but the inner one captures by value
        // and so copies the octets. A reference capture there would dangle once AddRsa returns,
        // long before the call is run.
        auto decrypt = [=](const Bytes &ciphertext, int32_t selector, int32_t padding) {
            return [=](Outcome &o) {
                o.result = RSA_Decryption(record, selector, ciphertext.data(), 0, o.output.data(), &o.outputLen, units,
                                          padding);
            };
        };
        ops_.push_back({tag + "v1.5 decrypt", 0, decrypt(v15Ciphertext, KEY_PRIVATE, PADDING_PKCS1_V15), {}});
        ops_.push_back({tag + "OAEP decrypt", 0, decrypt(oaepCiphertext, KEY_PRIVATE, PADDING_OAEP), {}});
        ops_.push_back(
            {tag + "v1.5 decrypt, wrong padding", -1, decrypt(oaepCiphertext, KEY_PRIVATE, PADDING_PKCS1_V15), {}});
        ops_.push_back({tag + "decrypt, PSS selector", -1, decrypt(v15Ciphertext, KEY_PRIVATE, PADDING_PSS), {}});

        auto sign = [=](const Bytes &digest, int32_t hashId, int32_t padding) {
            return [=](Outcome &o) {
                o.result = RSA_Sign(record, KEY_PRIVATE, digest.data(), Len(digest), o.output.data(), &o.outputLen,
                                    units, padding, hashId);
            };
        };
        // v1.5 signing draws no random octets, so these outcomes are compared octet for octet. The
        // SHA-1 identifier needs the 20-octet digest; the others in the range are given the
        // 32-octet one.
        for (int32_t hashId = SIG_HASH_RAW; hashId <= SIG_HASH_SHA256; ++hashId) {
            const Bytes &digest = hashId == SIG_HASH_SHA1 ? sha1 : sha256;
            ops_.push_back(
                {tag + "v1.5 sign hash " + std::to_string(hashId), 0, sign(digest, hashId, PADDING_PKCS1_V15), {}});
        }
        ops_.push_back({tag + "v1.5 sign hash 6", -1, sign(sha256, 6, PADDING_PKCS1_V15), {}});

        auto verify = [=](const Bytes &signature, int32_t padding) {
            return [=](Outcome &o) {
                // Verification is given neither the output buffer nor the length, so both keep
                // their markers and the comparison with the serial run rests on the result alone.
                o.result = RSA_Verfiy(record, KEY_PUBLIC, sha256.data(), Len(sha256), signature.data(), units, padding,
                                      SIG_HASH_SHA256);
            };
        };
        ops_.push_back({tag + "verify", 0, verify(v15Signature, PADDING_PKCS1_V15), {}});
        ops_.push_back({tag + "verify forged", -1, verify(forged, PADDING_PKCS1_V15), {}});
        ops_.push_back({tag + "verify PSS selector", -1, verify(v15Signature, PADDING_PSS), {}});

        // Random padding octets: the ciphertext must open to the message.
        for (int32_t padding : {PADDING_PKCS1_V15, PADDING_OAEP}) {
            ops_.push_back({tag + "encrypt padding " + std::to_string(padding), 0,
                            [=](Outcome &o) {
                                o.result = RSA_Encryption(record, KEY_PUBLIC, message.data(), Len(message),
                                                          o.output.data(), &o.outputLen, units, padding);
                            },
                            [=](const Outcome &o) {
                                // The order of the tests matters: the ciphertext is opened only
                                // when the call succeeded with a full block, and the plaintext
                                // prefix is taken only once its length is known to match. The
                                // octets from k onwards must still hold the marker.
                                if (o.result != 0 || o.outputLen != k) return false;
                                Outcome opened;
                                opened.result = RSA_Decryption(record, KEY_PRIVATE, o.output.data(), 0,
                                                               opened.output.data(), &opened.outputLen, units, padding);
                                return opened.result == 0 && opened.outputLen == Len(message) &&
                                       Prefix(opened, Len(message)) == message &&
                                       std::all_of(o.output.begin() + k, o.output.end(),
                                                   [](uint8_t b) { return b == kUnwritten; });
                            }});
        }
        // A value capture of the reference itself would copy the whole TestKey into the closure.
        // The pointer avoids that, but the key must then outlive ops_.
        const TestKey *peerKey = &key;
        // PSS signatures carry a random salt, so two good ones for the same digest normally
        // differ. The peer verifies each one instead.
        ops_.push_back({tag + "PSS sign", 0, sign(sha256, SIG_HASH_SHA256, PADDING_PSS), [=](const Outcome &o) {
                            return o.result == 0 && o.outputLen == k &&
                                   PeerVerify(*peerKey, EVP_sha256(), sha256, Prefix(o, k), true);
                        }});

        // Broken records and arguments fail the same way from every thread.
        RSA_KeyRecord truncated = record;
        // Only p is cleared; the modulus and the other fields stay intact, so the expected failure
        // comes from the missing prime.
        std::fill(std::begin(truncated.p), std::end(truncated.p), uint8_t{0});
        ops_.push_back({tag + "sign, record without p",
                        -1,
                        [=](Outcome &o) {
                            o.result = RSA_Sign(truncated, KEY_PRIVATE, sha256.data(), 32, o.output.data(),
                                                &o.outputLen, units, PADDING_PKCS1_V15, SIG_HASH_SHA256);
                        },
                        {}});
        ops_.push_back({tag + "encrypt, keyUnits 3",
                        -1,
                        [=](Outcome &o) {
                            o.result = RSA_Encryption(record, KEY_PUBLIC, message.data(), Len(message), o.output.data(),
                                                      &o.outputLen, 3, PADDING_PKCS1_V15);
                        },
                        {}});
    }

    void AddSymmetric() {
        // AES defines keys of 16, 24 and 32 octets, so 20 must be refused. The data is eight times
        // the key length, 160 octets for that bad key, which is always a whole number of 16-octet
        // blocks; the key length is thus the only thing wrong.
        for (int32_t keyLen : {16, 24, 32, 20}) {
            const Bytes key = PatternBytes(static_cast<std::size_t>(keyLen), 50u + static_cast<uint32_t>(keyLen));
            const Bytes data = PatternBytes(static_cast<std::size_t>(keyLen) * 8, static_cast<uint32_t>(keyLen));
            const int32_t expect = keyLen == 20 ? -1 : 0;
            ops_.push_back({"AES encrypt key " + std::to_string(keyLen),
                            expect,
                            [=](Outcome &o) {
                                o.result = AES_Encryption(data.data(), Len(data), o.output.data(), key.data(), keyLen);
                            },
                            {}});
            ops_.push_back({"AES decrypt key " + std::to_string(keyLen),
                            expect,
                            [=](Outcome &o) {
                                // The input is the plain pattern, not the output of the encrypting
                                // call. Any whole blocks can be decrypted, and the result is only
                                // compared with the serial run.
                                o.result = AES_Decryption(data.data(), Len(data), o.output.data(), key.data(), keyLen);
                            },
                            {}});
        }
        // The lengths sit around the 64-octet hash block: 55 is the longest message whose padding
        // still fits one block (55 + 1 + 8 = 64), 64 fills a block and pushes the padding into a
        // second, and 300 spans several. With 0, the data pointer may be null.
        for (int32_t len : {0, 55, 64, 300}) {
            const Bytes data = PatternBytes(static_cast<std::size_t>(len), 900u + static_cast<uint32_t>(len));
            ops_.push_back({"SHA-1 " + std::to_string(len),
                            0,
                            [=](Outcome &o) { o.result = HASH_1_Encrypt(data.data(), len, o.output.data()); },
                            {}});
            ops_.push_back({"SHA-256 " + std::to_string(len),
                            0,
                            [=](Outcome &o) {
                                o.result = HASH_256_Encrypt(data.data(), static_cast<uint32_t>(len), o.output.data());
                            },
                            {}});
            ops_.push_back({"CRC16 " + std::to_string(len),
                            0,
                            [=](Outcome &o) {
                                uint16_t crc = 0x5A5A;
                                o.result = CRC16(0xFFFF, data.data(), static_cast<uint32_t>(len), &crc);
                                // The checksum travels in outputLen, which holds any 16-bit value
                                // unchanged, so operator== compares it too. The output buffer is
                                // not used by this call.
                                o.outputLen = crc;
                            },
                            {}});
        }
    }
};

// Runs the mix once alone, then from all threads, and judges the collected outcomes after the
// join. ops_ must not change after the serial pass, since its indices tie each record to its Op
// and its reference.
TEST_F(ConcurrentCalls, EveryExportFromManyThreadsGivesTheSerialOutcome) {
    AddRsa(SharedKey(1024));
    AddRsa(SharedKey(2048));
    AddSymmetric();

    // Each call alone first: the reference, and a check that the mix holds
    // both successes and failures as intended.
    std::vector<Outcome> serial(ops_.size());
    for (std::size_t i = 0; i < ops_.size(); ++i) {
        ops_[i].run(serial[i]);
        // A wrong serial result ends the test here, as it would be useless as a reference for the
        // threads.
        ASSERT_EQ(serial[i].result, ops_[i].expectResult) << ops_[i].name;
        if (ops_[i].judge) {
            ASSERT_TRUE(ops_[i].judge(serial[i])) << ops_[i].name;
        }
    }

    struct Record {
        std::size_t op;
        Outcome outcome;
    };
    // One list per thread, sized before any thread starts. Each thread appends only to its own
    // list and the outer vector is never resized, so no lock is needed and the references stay
    // valid.
    std::vector<std::vector<Record>> records(kThreads);
    StartLine start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing t. Everything
        // else is shared by reference and outlives the threads, which are joined before the test
        // returns.
        threads.emplace_back([&, t] {
            start.ArriveAndWait();  // all start together
            auto &mine = records[static_cast<std::size_t>(t)];
            const std::size_t count = ops_.size();
            for (int round = 0; round < kRounds; ++round) {
                // Every thread walks the whole mix, each from its own starting
                // point and stride, so different exports overlap.
                for (std::size_t j = 0; j < count; ++j) {
                    // For example, thread 2 in round 1 starts at 2 * 7 + 1 = 15 and steps by 5,
                    // giving 15, 20, 25 and so on, wrapped at the size of the mix.
                    const std::size_t op =
                        (static_cast<std::size_t>(t) * 7 + j * (2 * static_cast<std::size_t>(t) + 1) +
                         static_cast<std::size_t>(round)) %
                        count;
                    // A fresh Outcome for each call restores the markers, so nothing left by an
                    // earlier call can hide an untouched output.
                    Record record{op, Outcome{}};
                    ops_[op].run(record.outcome);
                    mine.push_back(std::move(record));
                }
            }
        });
    }
    for (auto &thread : threads) thread.join();

    std::size_t calls = 0, mismatches = 0;
    for (const auto &mine : records) {
        for (const Record &record : mine) {
            ++calls;
            const Op &op = ops_[record.op];
            // Judging runs on the main thread after the join. A judge may call the library again,
            // as the encrypting ones do to decrypt, and those calls no longer overlap with others.
            const bool good = op.judge ? op.judge(record.outcome) : record.outcome == serial[record.op];
            // Every mismatch is counted, but only the first ten are reported by name: 25
            // mismatches give ten messages, and the check below shows the full count.
            if (!good && ++mismatches <= 10) ADD_FAILURE() << op.name << ": outcome differs under concurrency";
        }
    }
    EXPECT_EQ(mismatches, 0u);
    // 8 threads times 3 rounds makes 24 calls per entry of the mix in total; a smaller number
    // would mean that some outcomes were never recorded and judged.
    EXPECT_EQ(calls, static_cast<std::size_t>(kThreads * kRounds) * ops_.size());
    std::printf("[ threads  ] %d threads, %zu calls of %zu kinds\n", kThreads, calls, ops_.size());
}

}  // namespace
}  // namespace calvorn::test
