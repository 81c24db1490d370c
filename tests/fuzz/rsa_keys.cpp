// The fixed keys of the RSA targets, loaded before the first input by
// libFuzzer's start-up hook.
#include "fixture_keys.hpp"
#include "fuzz_support.hpp"

#include <openssl/bn.h>

#include <stdexcept>

namespace calvorn::fuzz {
namespace {

struct KeyChoice {
    const char *fixture;
    int32_t keyUnits;
};
// An entry's position is its selector, since PickKey indexes with choice % 8: reordering entries
// makes a saved input replay on another key.
constexpr KeyChoice kChoices[8] = {
    {"rsa1024", 1},          {"rsa2048", 2}, {"rsa1024_e3", 1}, {"rsa1024_e2p31m1", 1},
    {"rsa1024_e4octets", 1}, {"rsa1017", 1}, {"rsa1000", 1},    {"rsa1024", 2},
};

struct Keys {
    FuzzKey keys[8];
    Keys() {
        for (int i = 0; i < 8; ++i) {
            const test::TestKey &key = test::FixtureKey(kChoices[i].fixture);
            const int32_t units = kChoices[i].keyUnits;
            // The pointer is kept, so the fixture must outlive this table.
            keys[i] = {&key,
                       test::RecordFromComponents(key.parts, units),
                       units,
                       128 * units,
                       static_cast<std::size_t>(BN_num_bytes(key.parts.n.get())),
                       kChoices[i].fixture};
        }
    }
};

// The local static is built on the first call, and references into it stay valid until exit.
const Keys &AllKeys() {
    static const Keys keys;
    return keys;
}

}  // namespace

const FuzzKey &PickKey(uint8_t choice) {
    return AllKeys().keys[choice % 8];
}

bool PeerRawOperation(const FuzzKey &key, int32_t keySelector, const Bytes &block, Bytes &out) {
    const std::size_t k = static_cast<std::size_t>(key.modulusLen);
    // Octets of the block above n's own: 128 - 125 = 3 for rsa1000, 256 - 128 = 128 for rsa1024 at
    // keyUnits 2.
    const std::size_t lead = k - key.nOctets;
    // A nonzero octet here already puts the block above n; the peer then gets only nOctets octets.
    for (std::size_t i = 0; i < lead; ++i) {
        if (block[i] != 0) return false;
    }
    const Bytes value(block.begin() + static_cast<long>(lead), block.end());
    try {
        out = keySelector == KEY_PUBLIC ? test::PeerRawPublic(*key.key, value) : test::PeerRawPrivate(*key.key, value);
    } catch (const std::runtime_error &) {
        return false;  // not below n
    }
    out.insert(out.begin(), k - out.size(), 0);
    return true;
}

}  // namespace calvorn::fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Called only to build the table; the returned key is ignored.
    calvorn::fuzz::PickKey(0);
    return 0;
}
