// CRC16 of arbitrary data from an arbitrary initial value against the
// bitwise form of the reflected polynomial 0x8005, and the same data fed in
// pieces split at arbitrary points (each result the next call's initial
// value). Exactly the two bytes at crcOut are written.
#include "calvorn.h"
#include "crc16_reference.hpp"
#include "fuzz_support.hpp"

#include <vector>

using namespace calvorn::fuzz;

namespace {

uint16_t LibraryCrc(uint16_t init, const uint8_t *data, std::size_t len) {
    Guarded out(2);
    Require(CRC16(init, data, static_cast<uint32_t>(len), reinterpret_cast<uint16_t *>(out.data())) == 0,
            "CRC16 result");
    Require(out.IntactBeyond(2), "CRC16 wrote beyond crcOut");
    uint16_t crc;
    std::memcpy(&crc, out.data(), 2);
    return crc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    const uint16_t init = in.U16();
    std::vector<std::size_t> cuts(in.U8() % 5);
    for (auto &cut : cuts) cut = in.U16();
    const Bytes message = in.Rest();
    Exact buffer(message);

    const uint16_t whole = LibraryCrc(init, buffer.data(), message.size());
    Require(whole == calvorn::test::BitwiseCrc16(init, message.data(), message.size()),
            "CRC16 differs from the bitwise model");

    for (auto &cut : cuts) cut = message.empty() ? 0 : cut % (message.size() + 1);
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(message.size());
    uint16_t crc = init;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        crc = LibraryCrc(crc, buffer.data() + from, cut - from);
        from = cut;
    }
    Require(crc == whole, "CRC16 in pieces differs from one call");
    return 0;
}
