// AES-ECB on arbitrary data, keys and lengths. Oracles: for a valid key and
// a positive multiple of 16, the ciphertext equals the peer's AES-ECB and
// decrypts back to the input (also in place), and every path the processor
// runs gives the same bytes as the export, also with the output 16 bytes
// before the input; otherwise the documented result with the output
// untouched, on every path. Nothing is written outside inputLen
// bytes of the output; the key and input buffers hold exactly what may be
// read.
#include "calvorn.h"
#include "fuzz_support.hpp"

#include <iterator>
#include "symmetric/aes_paths.hpp"

using namespace calvorn::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    const uint8_t choice = in.U8();
    const int32_t keyLen = choice % 4 == 3 ? static_cast<int32_t>(in.I32() % 80) : 16 + 8 * (choice % 4);
    const bool validKey = keyLen == 16 || keyLen == 24 || keyLen == 32;
    const bool inPlace = (choice & 4) != 0;
    const bool oddLength = (choice & 8) != 0;  // the true length, whatever it is
    const Bytes keyBytes = in.Exactly(validKey ? static_cast<std::size_t>(keyLen) : 32);
    Bytes plain = in.Rest();
    if (!oddLength) plain.resize(plain.size() / 16 * 16);
    int32_t inputLen = static_cast<int32_t>(plain.size());
    if ((choice & 0x30) == 0x30) inputLen = -16 * (1 + static_cast<int32_t>(plain.size() % 4));  // negative multiple

    Exact key(keyBytes);
    const bool transforms = validKey && inputLen > 0 && inputLen % 16 == 0;
    const int32_t expected = (validKey && inputLen % 16 == 0) ? 0 : -1;

    for (int direction = 0; direction < 2; ++direction) {
        // In place the one buffer is guarded; otherwise the input is exact.
        Guarded inPlaceBuffer(plain.size()), separate(plain.size());
        std::copy(plain.begin(), plain.end(), inPlaceBuffer.data());
        Exact exactInput(plain);
        uint8_t *input = inPlace ? inPlaceBuffer.data() : exactInput.data();
        Guarded &output = inPlace ? inPlaceBuffer : separate;
        const int32_t r = direction == 0 ? AES_Encryption(input, inputLen, output.data(), key.data(), keyLen)
                                         : AES_Decryption(input, inputLen, output.data(), key.data(), keyLen);
        Require(r == expected, "AES result");
        // In place, the buffer holds the input: only its guards can show a stray write.
        Require(output.IntactBeyond(transforms || inPlace ? plain.size() : 0), "AES wrote outside the output");
        if (!transforms) {
            Require(inPlace ? output.Contents(plain.size()) == plain : output.Untouched(), "AES output touched");
            continue;
        }
        const Bytes got = output.Contents(plain.size());
        Require(got == calvorn::test::PeerAesEcb(direction == 0, keyBytes, plain), "AES differs from the peer");
        // And back again.
        Guarded back(plain.size());
        const int32_t r2 = direction == 0 ? AES_Decryption(output.data(), inputLen, back.data(), key.data(), keyLen)
                                          : AES_Encryption(output.data(), inputLen, back.data(), key.data(), keyLen);
        Require(r2 == 0 && back.Contents(plain.size()) == plain, "AES round trip");
    }
    for (std::size_t path = 0; path < std::size(calvorn::kAesPaths); ++path) {
        if (!calvorn::kAesPaths[path].runs(calvorn::ProcessorFeatures())) continue;
        for (const bool encrypt : {true, false}) {
            Guarded region(16 + plain.size());
            std::copy(plain.begin(), plain.end(), region.data() + 16);
            uint8_t *output = transforms && (choice & 0x40) != 0 ? region.data() : region.data() + 16;
            const int32_t r = calvorn::internal::AES_EcbOnPath(path, encrypt, region.data() + 16, inputLen, output,
                                                               key.data(), keyLen);
            Require(r == expected, "AES path result");
            const Bytes got(output, output + plain.size());
            Require(got == (transforms ? calvorn::test::PeerAesEcb(encrypt, keyBytes, plain) : plain),
                    "AES path differs from the peer or touched the output");
        }
    }
    Require(AES_Encryption(nullptr, 16, Guarded(16).data(), key.data(), keyLen) == -1, "null input accepted");
    return 0;
}
