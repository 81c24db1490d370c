// The few Mbed TLS entry points whose names changed between 2.28 and 3.x, and
// where an AES context keeps its expanded round keys.
#pragma once

#include <mbedtls/aes.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>
#include <mbedtls/version.h>

#include <cstddef>

namespace calvorn::mbed {

#if MBEDTLS_VERSION_MAJOR >= 3
// 3.x keeps an offset into buf (chosen for alignment) instead of a pointer.
inline const unsigned char *AesRoundKeys(const mbedtls_aes_context *ctx) {
    // rk_offset counts 32-bit words, so it is added before the cast: an offset of 2 moves 8
    // octets. The pointer reaches into the context itself and lasts no longer than it.
    return reinterpret_cast<const unsigned char *>(ctx->MBEDTLS_PRIVATE(buf) + ctx->MBEDTLS_PRIVATE(rk_offset));
}
inline int AesRounds(const mbedtls_aes_context *ctx) {
    // 10, 12 or 14 for 128-, 192- or 256-bit keys; the schedule holds one 16-octet round key more
    // than that.
    return ctx->MBEDTLS_PRIVATE(nr);
}
inline int Sha1(const unsigned char *in, size_t len, unsigned char out[20]) {
    return mbedtls_sha1(in, len, out);
}
inline int Sha256(const unsigned char *in, size_t len, unsigned char out[32]) {
    // The final 0 selects SHA-256; 1 would give SHA-224.
    return mbedtls_sha256(in, len, out, 0);
}
inline int Sha256Starts(mbedtls_sha256_context *ctx) {
    return mbedtls_sha256_starts(ctx, 0);
}
inline int Sha256Update(mbedtls_sha256_context *ctx, const unsigned char *in, size_t len) {
    return mbedtls_sha256_update(ctx, in, len);
}
inline int Sha256Finish(mbedtls_sha256_context *ctx, unsigned char out[32]) {
    return mbedtls_sha256_finish(ctx, out);
}
#else
inline const unsigned char *AesRoundKeys(const mbedtls_aes_context *ctx) {
    // Here rk is already a pointer, into the context's own storage, so a context copied octet by
    // octet would still lead to the source's keys.
    return reinterpret_cast<const unsigned char *>(ctx->rk);
}
inline int AesRounds(const mbedtls_aes_context *ctx) {
    return ctx->nr;
}
inline int Sha1(const unsigned char *in, size_t len, unsigned char out[20]) {
    // In 2.28 the _ret names return a status; the plain ones return nothing and would lose a
    // failure.
    return mbedtls_sha1_ret(in, len, out);
}
inline int Sha256(const unsigned char *in, size_t len, unsigned char out[32]) {
    return mbedtls_sha256_ret(in, len, out, 0);
}
inline int Sha256Starts(mbedtls_sha256_context *ctx) {
    return mbedtls_sha256_starts_ret(ctx, 0);
}
inline int Sha256Update(mbedtls_sha256_context *ctx, const unsigned char *in, size_t len) {
    return mbedtls_sha256_update_ret(ctx, in, len);
}
inline int Sha256Finish(mbedtls_sha256_context *ctx, unsigned char out[32]) {
    return mbedtls_sha256_finish_ret(ctx, out);
}
#endif

}  // namespace calvorn::mbed
