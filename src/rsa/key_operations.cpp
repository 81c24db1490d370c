/*
 * Routes each raw RSA operation to one of two arithmetic back ends: a null key.kernels selects the
 * Mbed TLS path, otherwise the engine runs with those kernels. Two wrappers join the operations to
 * a work block. One puts a result into the block for decoding, the other sends a laid-out block
 * through the key into the caller's output.
 */
#include "rsa/key_operations.hpp"

#include "rsa/arith/declassify.hpp"

#include <cstddef>

namespace calvorn {
namespace {

// Wipes a caller's block when the scope ends, unless the result was kept.
class WipeUnlessKept {
public:
    WipeUnlessKept(uint8_t *block, std::size_t size) noexcept : block_(block), size_(size) {}
    ~WipeUnlessKept() {
        if (block_ != nullptr) mbedtls_platform_zeroize(block_, size_);
    }
    WipeUnlessKept(const WipeUnlessKept &) = delete;
    WipeUnlessKept &operator=(const WipeUnlessKept &) = delete;
    void Keep() noexcept { block_ = nullptr; }

private:
    uint8_t *block_;
    std::size_t size_;
};

}  // namespace

Status RSA_PublicOp(RSA_WorkingKey &key, const uint8_t *inBlock, uint8_t *outBlock) noexcept {
    if (key.kernels == nullptr) return mbedpath::PublicOp(key.mbed, key.modulusLen, inBlock, outBlock);
    return arith::Engine_PublicOp(key.engine, *key.kernels, inBlock, outBlock) ? kSuccess : kFailure;
}

Status RSA_PrivateOp(RSA_WorkingKey &key, const uint8_t *inBlock, uint8_t *outBlock) noexcept {
    if (key.kernels == nullptr) return mbedpath::PrivateOp(key.mbed, key.modulusLen, inBlock, outBlock);
    return arith::Engine_PrivateOp(key.engine, *key.kernels, inBlock, outBlock) ? kSuccess : kFailure;
}

Status RSA_KeyOperationIntoWorkBlock(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *input,
                                     RSA_WorkBlock &block) noexcept {
    constexpr int32_t kMinWorkBlockLen = 16;
    // Must come before the operation, which writes modulusLen octets into the fixed array: 513
    // would run past its end.
    if (key.modulusLen < kMinWorkBlockLen || key.modulusLen > kMaxWorkBlockLen) return kFailure;
    return RSA_KeyOperation(key, keySelector, input, block.octets);
}

Status RSA_KeyOperationFromWorkBlock(RSA_WorkingKey &key, int32_t keySelector, const RSA_WorkBlock &block,
                                     uint8_t *output) noexcept {
    const auto size = static_cast<std::size_t>(key.modulusLen);
    // Armed before the operation, so that the early return on failure also wipes output.
    WipeUnlessKept wipe(output, size);
    CALVORN_CHECK(RSA_KeyOperation(key, keySelector, block.octets, output));
    // Without this the destructor would zero the good result on return.
    wipe.Keep();
    Declassify(output, size);  // the finished result
    return kSuccess;
}

}  // namespace calvorn
