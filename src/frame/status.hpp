// Results at the export boundary and the one status convention inside.
//
// Every internal routine reports through its result and returns at once on
// failure; nothing is thrown (the library is built without exceptions). An
// RSA export's call (rsa/rsa_call.hpp) turns any failure into kFailure after
// its working key is gone; an AES export returns kFailure itself. Every RSA
// and AES export returns kSuccess or kFailure and nothing else.
//
// Status results (0 for success, any other value a failure code, an Mbed TLS
// code included): RSA_BuildWorkingKey, RSA_PublicOp/RSA_PrivateOp, the
// padding steps (PKCS1_V15_*, OAEP_Encrypt/Decrypt, PSS_Sign), MGF1_SHA256,
// OAEP_LabelHash.
// Results of another form, each adapted in one place only:
//   RSA_CheckPublicKey, RSA_CheckPrivateKey  true/false   in RSA_RunCall
//   OAEP_Encode                              1 or 0       in OAEP_Encrypt
//   OAEP_Decode                    length (>= 0) or -1    in OAEP_Decrypt
//   PSS_Encode                               1 or -1      in PSS_Sign
#pragma once

#include <cstdint>

namespace calvorn {

constexpr int32_t kSuccess = 0;
constexpr int32_t kFailure = -1;

// A routine's status, which its caller must look at.
class [[nodiscard]] Status {
public:
    // From a code: 0 success, anything else (kFailure, an Mbed TLS code) a failure.
    constexpr Status(int code) noexcept : code_(code) {}  // NOLINT: codes convert implicitly
    constexpr bool ok() const noexcept { return code_ == 0; }
    constexpr int code() const noexcept { return code_; }

private:
    int code_;
};

}  // namespace calvorn

// Returns the status of expr from the enclosing routine unless it is success.
#define CALVORN_CHECK(expr)                              \
    do {                                                 \
        const ::calvorn::Status calvornStatus_ = (expr); \
        if (!calvornStatus_.ok()) return calvornStatus_; \
    } while (0)
