// AES, SHA and CRC rows. The AES and SHA floors are the bare Mbed TLS calls
// the library falls back to (a key schedule per call and Mbed TLS's block
// call for AES, the one-shot digest for SHA); the CRC floor is the
// byte-at-a-time loop over the 256-entry table (crc_floor.cpp). Beside the
// export (the path this processor gets) run the library's other paths,
// called directly over the same Mbed TLS key schedule, and OpenSSL.
#include "crc_floor.hpp"
#include "harness.hpp"

#include "calvorn.h"
#include "frame/cpu_features.hpp"
#include "frame/mbedtls_compat.hpp"
#include "symmetric/aes_blocks.hpp"
#include "symmetric/sha_blocks.hpp"

#include <mbedtls/aes.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace calvorn::bench {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pattern(std::size_t size, uint32_t seed) {
    Bytes bytes(size);
    uint32_t x = seed * 2654435761u + 1;
    for (auto &b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

// Runs every contender once, requires all to leave the same bytes in `out`
// as the export, and adds the row.
void AddCheckedRow(Suite &suite, Row row, Bytes &out, const std::string &what) {
    row.library(1);
    const Bytes fromLibrary = out;
    std::fill(out.begin(), out.end(), 0);
    row.floor(1);
    Require(out == fromLibrary, "Calvorn " + what + " against Mbed TLS");
    std::fill(out.begin(), out.end(), 0);
    row.peer(1);
    Require(out == fromLibrary, "OpenSSL " + what + " against Calvorn");
    for (const Extra &extra : row.extras) {
        std::fill(out.begin(), out.end(), 0);
        extra.batch(1);
        Require(out == fromLibrary, extra.name + " " + what + " against Calvorn");
    }
    suite.rows.push_back(std::move(row));
}

void SetTarget(Row &row, double target, bool againstPeer, const std::string &text) {
    row.target = target;
    row.targetAgainstPeer = againstPeer;
    row.targetText = text;
}

std::string SizeText(std::size_t bytes) {
    if (bytes >= (1u << 20)) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " B";
}

// ---- AES ----

int MbedAes(bool encrypt, const uint8_t *key, unsigned keyBits, const uint8_t *in, uint8_t *out,
            std::size_t len) {
    mbedtls_aes_context ctx;
    mbedtls_aes_init(&ctx);
    int status = encrypt ? mbedtls_aes_setkey_enc(&ctx, key, keyBits) : mbedtls_aes_setkey_dec(&ctx, key, keyBits);
    const int mode = encrypt ? MBEDTLS_AES_ENCRYPT : MBEDTLS_AES_DECRYPT;
    for (std::size_t offset = 0; status == 0 && offset < len; offset += 16) {
        status = mbedtls_aes_crypt_ecb(&ctx, mode, in + offset, out + offset);
    }
    mbedtls_aes_free(&ctx);
    return status;
}

using AesKernel = void (*)(const unsigned char *, int, bool, const uint8_t *, uint8_t *, std::size_t) noexcept;

// What one path of the export does: Mbed TLS's key schedule, then the blocks.
void PathAes(AesKernel kernel, bool encrypt, const uint8_t *key, unsigned keyBits, const uint8_t *in,
             uint8_t *out, std::size_t len) {
    mbedtls_aes_context ctx;
    mbedtls_aes_init(&ctx);
    if ((encrypt ? mbedtls_aes_setkey_enc(&ctx, key, keyBits) : mbedtls_aes_setkey_dec(&ctx, key, keyBits)) == 0) {
        kernel(calvorn::mbed::AesRoundKeys(&ctx), calvorn::mbed::AesRounds(&ctx), !encrypt, in, out, len / 16);
    }
    mbedtls_aes_free(&ctx);
}

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct CipherFree {
    void operator()(EVP_CIPHER *cipher) const { EVP_CIPHER_free(cipher); }
};

struct AesFixture {
    Bytes key, input, out;
    std::unique_ptr<EVP_CIPHER, CipherFree> cipher;
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx{EVP_CIPHER_CTX_new()};

    int Peer(bool encrypt) {
        int len = 0;
        const int ok = EVP_CipherInit_ex2(ctx.get(), cipher.get(), key.data(), nullptr, encrypt ? 1 : 0, nullptr) == 1 &&
                       EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
                       EVP_CipherUpdate(ctx.get(), out.data(), &len, input.data(), static_cast<int>(input.size())) == 1;
        return ok ? len : -1;
    }
};

struct AesPathKernel {
    const char *name;
    bool runs;
    AesKernel kernel;
};

std::vector<AesPathKernel> AesPathKernels() {
#if defined(CALVORN_AES_KERNELS)
    const calvorn::CpuFeatures &cpu = calvorn::ProcessorFeatures();
    return {{"AES-NI path", cpu.aesni, calvorn::AES_BlocksAesNi}, {"VAES path", cpu.vaes256, calvorn::AES_BlocksVaes}};
#else
    return {};
#endif
}

void AddAesRows(Suite &suite) {
    Table table{"AES-ECB", "Mbed TLS", "OpenSSL",
                "One call per row: key schedule, every block, release. The Mbed TLS floor is the library's "
                "fallback path (Mbed TLS's block call, one block at a time); the path columns are the library's "
                "other paths over the same key schedule. OpenSSL runs ECB over the whole buffer at once.",
                {}};
    const std::vector<AesPathKernel> kernels = AesPathKernels();
    for (const AesPathKernel &k : kernels) {
        if (k.runs) table.extraNames.push_back(k.name);
    }
    suite.tables.push_back(table);
    for (const unsigned keyBits : {128u, 256u}) {
        for (const bool encrypt : {true, false}) {
            for (const std::size_t size : {std::size_t{16}, std::size_t{4096}, std::size_t{1} << 20}) {
                auto f = std::make_shared<AesFixture>();
                f->key = Pattern(keyBits / 8, keyBits);
                f->input = Pattern(size, 7);
                f->out.resize(size);
                f->cipher.reset(EVP_CIPHER_fetch(nullptr, keyBits == 128 ? "AES-128-ECB" : "AES-256-ECB", nullptr));
                Require(f->cipher != nullptr && f->ctx != nullptr, "OpenSSL AES");

                const auto keyLen = static_cast<int32_t>(keyBits / 8);
                const auto len = static_cast<int32_t>(size);
                auto library = [f, encrypt, keyLen, len](std::size_t n) {
                    for (std::size_t i = 0; i < n; ++i) {
                        if (encrypt) {
                            AES_Encryption(f->input.data(), len, f->out.data(), f->key.data(), keyLen);
                        } else {
                            AES_Decryption(f->input.data(), len, f->out.data(), f->key.data(), keyLen);
                        }
                    }
                };
                auto floor = [f, encrypt, keyBits](std::size_t n) {
                    for (std::size_t i = 0; i < n; ++i) {
                        MbedAes(encrypt, f->key.data(), keyBits, f->input.data(), f->out.data(), f->input.size());
                    }
                };
                auto peer = [f, encrypt](std::size_t n) {
                    for (std::size_t i = 0; i < n; ++i) f->Peer(encrypt);
                };

                Row row;
                row.table = "AES-ECB";
                row.operation = "AES-" + std::to_string(keyBits) + (encrypt ? " encrypt" : " decrypt");
                row.size = SizeText(size);
                row.bytes = size;
                row.library = library;
                row.floor = floor;
                row.peer = peer;
                for (const AesPathKernel &k : kernels) {
                    if (!k.runs) continue;
                    const AesKernel kernel = k.kernel;
                    row.extras.push_back({k.name, [f, kernel, encrypt, keyBits](std::size_t n) {
                                              for (std::size_t i = 0; i < n; ++i) {
                                                  PathAes(kernel, encrypt, f->key.data(), keyBits, f->input.data(),
                                                          f->out.data(), f->input.size());
                                              }
                                          }});
                }
                if (size == 16) {
                    SetTarget(row, 1.05, false, "≤ 1.05× Mbed TLS");
                } else if (size == 4096) {
                    SetTarget(row, 1.0, true, "≤ 1.00× OpenSSL");
                } else {
                    SetTarget(row, 0.75, true, "≤ 0.75× OpenSSL");
                }
                AddCheckedRow(suite, std::move(row), f->out, "AES");
            }
        }
    }
}

// ---- SHA ----

struct MdFree {
    void operator()(EVP_MD *md) const { EVP_MD_free(md); }
};

void AddShaRows(Suite &suite) {
    Table table{"SHA", "Mbed TLS", "OpenSSL",
                "One-shot digests of the whole input. The Mbed TLS floor is the library's fallback path; the "
                "SHA-NI column is the library's own padding and compression called directly.",
                {}};
#if defined(CALVORN_SHA_KERNELS)
    const bool shaNi = calvorn::ProcessorFeatures().shaNi;
    if (shaNi) table.extraNames.push_back("SHA-NI path");
#endif
    suite.tables.push_back(table);
    for (const bool sha256 : {false, true}) {
        for (const std::size_t size : {std::size_t{0}, std::size_t{64}, std::size_t{4096}, std::size_t{1} << 20}) {
            struct Fixture {
                Bytes input, out = Bytes(32);
                std::unique_ptr<EVP_MD, MdFree> md;
            };
            auto f = std::make_shared<Fixture>();
            f->input = Pattern(size, 11);
            f->md.reset(EVP_MD_fetch(nullptr, sha256 ? "SHA256" : "SHA1", nullptr));
            Require(f->md != nullptr, "OpenSSL digest");

            const auto len = static_cast<int32_t>(size);
            auto library = [f, sha256, len](std::size_t n) {
                for (std::size_t i = 0; i < n; ++i) {
                    if (sha256) {
                        HASH_256_Encrypt(f->input.data(), static_cast<uint32_t>(len), f->out.data());
                    } else {
                        HASH_1_Encrypt(f->input.data(), len, f->out.data());
                    }
                }
            };
            auto floor = [f, sha256](std::size_t n) {
                for (std::size_t i = 0; i < n; ++i) {
                    if (sha256) {
                        calvorn::mbed::Sha256(f->input.data(), f->input.size(), f->out.data());
                    } else {
                        calvorn::mbed::Sha1(f->input.data(), f->input.size(), f->out.data());
                    }
                }
            };
            auto peer = [f](std::size_t n) {
                for (std::size_t i = 0; i < n; ++i) {
                    EVP_Digest(f->input.data(), f->input.size(), f->out.data(), nullptr, f->md.get(), nullptr);
                }
            };

            Row row;
            row.table = "SHA";
            row.operation = sha256 ? "SHA-256" : "SHA-1";
            row.size = SizeText(size);
            row.bytes = size;
            row.library = library;
            row.floor = floor;
            row.peer = peer;
#if defined(CALVORN_SHA_KERNELS)
            if (shaNi) {
                row.extras.push_back({"SHA-NI path", [f, sha256](std::size_t n) {
                                          for (std::size_t i = 0; i < n; ++i) {
                                              if (sha256) {
                                                  calvorn::SHA256_OneShotNi(f->input.data(), f->input.size(), f->out.data());
                                              } else {
                                                  calvorn::SHA1_OneShotNi(f->input.data(), f->input.size(), f->out.data());
                                              }
                                          }
                                      }});
            }
#endif
            if (size <= 64) {
                SetTarget(row, 1.0, true, "≤ 1.00× OpenSSL");
            } else {
                SetTarget(row, 1.05, true, "≤ 1.05× OpenSSL");
            }
            AddCheckedRow(suite, std::move(row), f->out, "digest");
        }
    }
}

// ---- CRC-16 ----

void AddCrcRows(Suite &suite) {
    suite.tables.push_back({"CRC-16", "byte loop", "", "The floor is the byte-at-a-time loop over the same table."});
    for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{4}, std::size_t{8}, std::size_t{16}, std::size_t{64}, std::size_t{1} << 20}) {
        auto input = std::make_shared<Bytes>(Pattern(size, 13));
        const auto len = static_cast<uint32_t>(size);
        auto library = [input, len](std::size_t n) {
            uint16_t crc = 0;
            for (std::size_t i = 0; i < n; ++i) {
                CRC16(0xFFFF, input->data(), len, &crc);
                Consume(crc);
            }
        };
        auto floor = [input, len](std::size_t n) {
            uint16_t crc = 0;
            for (std::size_t i = 0; i < n; ++i) {
                CalvornBenchByteLoopCrc16(0xFFFF, input->data(), len, &crc);
                Consume(crc);
            }
        };
        uint16_t crc = 0, expected = 1;
        CRC16(0xFFFF, input->data(), len, &crc);
        CalvornBenchByteLoopCrc16(0xFFFF, input->data(), len, &expected);
        Require(crc == expected, "Calvorn CRC-16 against the byte loop");

        Row row;
        row.table = "CRC-16";
        row.operation = "CRC-16";
        row.size = SizeText(size);
        row.bytes = size;
        row.library = library;
        row.floor = floor;
        const bool bulk = size >= (1u << 20);
        row.target = bulk ? 0.2 : 1.0;
        row.targetText = bulk ? "≤ 0.20× (5× faster)" : "≤ 1.00×";
        suite.rows.push_back(std::move(row));
    }
}

}  // namespace

void AddSymmetricRows(Suite &suite) {
    AddAesRows(suite);
    AddShaRows(suite);
    AddCrcRows(suite);
}

}  // namespace calvorn::bench
