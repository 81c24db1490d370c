// Round trips under a consistent key for arbitrary messages and digests:
// encrypt -> decrypt returns the message (with either key in either
// direction, both paddings), and the peer opens public-key ciphertexts;
// sign -> verify accepts the digest (every hash id) and rejects a changed
// one; v1.5 signing is deterministic; PSS signatures verify under the peer.
#include "calvorn.h"
#include "fuzz_support.hpp"

#include <openssl/evp.h>
#include <openssl/rsa.h>

using namespace calvorn::fuzz;
using calvorn::test::TestKey;

namespace {


Bytes Sign(const TestKey &key, int32_t keySelector, const Bytes &input, int32_t padding, int32_t hashId) {
    const auto k = static_cast<std::size_t>(key.modulusLen);
    Guarded output(k);
    int32_t len = kUnwrittenLen;
    Require(RSA_Sign(key.record, keySelector, input.data(), static_cast<int32_t>(input.size()), output.data(), &len,
                     key.keyUnits, padding, hashId) == 0,
            "signing refused a valid digest");
    Require(len == key.modulusLen && output.IntactBeyond(k), "signature length");
    return output.Contents(k);
}

int32_t Verify(const TestKey &key, int32_t keySelector, const Bytes &input, const Bytes &signature, int32_t hashId) {
    Exact sig(signature);
    return RSA_Verfiy(key.record, keySelector, input.data(), static_cast<int32_t>(input.size()), sig.data(),
                      key.keyUnits, PADDING_PKCS1_V15, hashId);
}

std::size_t DigestLen(int32_t hashId) {
    switch (hashId) {
    case SIG_HASH_MD2:
    case SIG_HASH_MD4:
    case SIG_HASH_MD5:
        return 16;
    case SIG_HASH_SHA1:
        return 20;
    default:
        return 32;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    const uint8_t mode = in.U8();
    const TestKey &key = Key((mode & 1) != 0);
    const int32_t keySelector = (mode & 2) ? KEY_PRIVATE : KEY_PUBLIC;
    const int32_t otherSelector = keySelector == KEY_PUBLIC ? KEY_PRIVATE : KEY_PUBLIC;
    const int operation = (mode >> 2) % 4;  // v1.5 encryption, OAEP encryption, v1.5 signature, PSS signature
    const int32_t k = key.modulusLen;
    std::srand(in.U32());

    if (operation < 2) {
        const int32_t padding = operation == 0 ? PADDING_PKCS1_V15 : PADDING_OAEP;
        const Bytes message = in.Take(static_cast<std::size_t>(k - (padding == PADDING_OAEP ? 66 : 11)));
        Exact plain(message);
        Guarded ciphertext(static_cast<std::size_t>(k));
        int32_t len = kUnwrittenLen;
        Require(RSA_Encryption(key.record, keySelector, plain.data(), static_cast<int32_t>(message.size()),
                               ciphertext.data(), &len, key.keyUnits, padding) == 0,
                "encryption refused a message that fits");
        Require(len == k && ciphertext.IntactBeyond(static_cast<std::size_t>(k)), "ciphertext length");
        const Bytes sealed = ciphertext.Contents(static_cast<std::size_t>(k));

        Guarded opened(static_cast<std::size_t>(k));
        int32_t openedLen = kUnwrittenLen;
        Require(RSA_Decryption(key.record, otherSelector, ciphertext.data(), 0, opened.data(), &openedLen,
                               key.keyUnits, padding) == 0,
                "decryption refused the library's own ciphertext");
        Require(openedLen == static_cast<int32_t>(message.size()) && opened.Contents(message.size()) == message &&
                    opened.IntactBeyond(message.size()),
                "round trip changed the message");
        if (keySelector == KEY_PUBLIC) {
            const Bytes peer = calvorn::test::PeerDecrypt(key, sealed, padding == PADDING_OAEP ? RSA_PKCS1_OAEP_PADDING
                                                                                                : RSA_PKCS1_PADDING);
            Require(peer == message, "the peer opens another message");
        }
        return 0;
    }

    if (operation == 2) {
        const int32_t hashId = static_cast<int32_t>(in.U8() % 6);
        Bytes input;
        if (hashId == SIG_HASH_RAW) {
            input = in.Take(static_cast<std::size_t>(k - 11));
            // Payloads of a DigestInfo's length are judged as DigestInfos.
            while (input.size() == 34 || input.size() == 35 || input.size() == 51) input.pop_back();
        } else {
            input = in.Exactly(DigestLen(hashId));
        }
        const Bytes signature = Sign(key, keySelector, input, PADDING_PKCS1_V15, hashId);
        Require(Sign(key, keySelector, input, PADDING_PKCS1_V15, hashId) == signature, "v1.5 signing not deterministic");
        Require(Verify(key, otherSelector, input, signature, hashId) == 0, "a signature does not verify");
        if (!input.empty()) {
            Bytes changed = input;
            changed[in.U8() % changed.size()] ^= static_cast<uint8_t>(1 + in.U8() % 255);
            Require(Verify(key, otherSelector, changed, signature, hashId) == -1, "a changed digest verifies");
        }
        const int32_t otherId = (hashId + 1 + in.U8() % 5) % 6;
        if (otherId != SIG_HASH_RAW) {
            Bytes otherInput = input;
            otherInput.resize(std::max<std::size_t>(input.size(), 32), 0);
            Require(Verify(key, otherSelector, otherInput, signature, otherId) == -1, "verifies under another hash id");
        }
        return 0;
    }

    const Bytes digest = in.Exactly(32);
    const Bytes signature = Sign(key, keySelector, digest, PADDING_PSS, static_cast<int32_t>(in.U8()));
    if (keySelector != KEY_PUBLIC) {
        Require(calvorn::test::PeerVerify(key, EVP_sha256(), digest, signature, true), "the peer rejects a PSS signature");
    } else {
        // Signed with the public exponent: the private operation reveals EM.
        const Bytes em = calvorn::test::PeerRawPrivate(key, signature);
        Require(!em.empty() && em.back() == 0xBC, "PSS block without its trailer");
    }
    return 0;
}
