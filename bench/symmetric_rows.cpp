// AES, SHA and CRC rows. The AES and SHA floors are the bare Mbed TLS calls
// the library falls back to (a key schedule per call and Mbed TLS's block
// call for AES, the one-shot digest for SHA); the CRC floor is the
// byte-at-a-time loop over the 256-entry table (crc_floor.cpp). Beside the
// export (the path this processor gets) run the library's paths from its
// path tables, called directly, and OpenSSL. A last table times every path
// after a caller that left the upper halves of the vector registers dirty.
#include "crc_floor.hpp"
#include "harness.hpp"

#include "calvorn.h"
#include "frame/cpu_features.hpp"
#include "frame/mbedtls_compat.hpp"
#include "symmetric/aes_paths.hpp"
#include "symmetric/crc16_paths.hpp"
#include "symmetric/sha_paths.hpp"

#include <mbedtls/aes.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace calvorn::bench {
namespace {

using Bytes = std::vector<uint8_t>;

// Fills a buffer with repeatable pseudo-random bytes: the same size and seed give the same bytes,
// so contenders and runs see equal data. The arithmetic wraps modulo 2^32, which is well defined
// for uint32_t, and the + 1 keeps seed 0 from starting at 0.
Bytes Pattern(std::size_t size, uint32_t seed) {
    Bytes bytes(size);
    uint32_t x = seed * 2654435761u + 1;
    for (auto &b : bytes) {
        x = x * 1664525u + 1013904223u;
        // Takes the top byte of the state, because the low bits of a generator with a power-of-two
        // modulus repeat after very short periods.
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

// Runs every contender once, requires all to leave the same bytes in `out`
// as the export, and adds the row.
void AddCheckedRow(Suite &suite, Row row, Bytes &out, const std::string &what) {
    // The export runs first and its output becomes the reference. The peer is called without a
    // test for emptiness, so a row passed here must have library, floor and peer set, and their
    // closures must write into the same buffer that out refers to.
    row.library(1);
    const Bytes fromLibrary = out;
    // Clearing before each contender keeps one that writes nothing, or too little, from passing on
    // the bytes left by the one before.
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

// The target is a ratio of the library's time to a reference: the peer's if againstPeer is true,
// otherwise the floor's. The text is not derived from the number, so the two have to be changed
// together.
void SetTarget(Row &row, double target, bool againstPeer, const std::string &text) {
    row.target = target;
    row.targetAgainstPeer = againstPeer;
    row.targetText = text;
}

// Shifts discard the remainder, so the text is exact only for whole units: 4096 gives "4 KiB",
// while 1536 would give "1 KiB".
std::string SizeText(std::size_t bytes) {
    if (bytes >= (1u << 20)) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " B";
}

// ---- AES ----

int MbedAes(bool encrypt, const uint8_t *key, unsigned keyBits, const uint8_t *in, uint8_t *out, std::size_t len) {
    // A fresh context for each call, so that the key schedule is part of the measured time, as it
    // is for the export. len must be a multiple of 16, since each step reads and writes a full
    // block.
    mbedtls_aes_context ctx;
    mbedtls_aes_init(&ctx);
    // Decryption in ECB needs its own key schedule, so the set-up call has to match the mode
    // passed to the block call below.
    int status = encrypt ? mbedtls_aes_setkey_enc(&ctx, key, keyBits) : mbedtls_aes_setkey_dec(&ctx, key, keyBits);
    const int mode = encrypt ? MBEDTLS_AES_ENCRYPT : MBEDTLS_AES_DECRYPT;
    // A failed key set-up leaves status non-zero and the loop never starts; a failed block ends
    // it. Either way the context is still freed and the status returned.
    for (std::size_t offset = 0; status == 0 && offset < len; offset += 16) {
        status = mbedtls_aes_crypt_ecb(&ctx, mode, in + offset, out + offset);
    }
    mbedtls_aes_free(&ctx);
    return status;
}

// What one path of the export does: a context, the path's key set-up and
// blocks, release.
void PathAes(AesKernel kernel, bool encrypt, const uint8_t *key, unsigned keyBits, const uint8_t *in, uint8_t *out,
             std::size_t len) {
    mbedtls_aes_context ctx;
    mbedtls_aes_init(&ctx);
    // The kernel takes a count of 16-byte blocks, not bytes: 4096 bytes become 256 blocks. The
    // division would drop an incomplete last block.
    kernel(&ctx, encrypt, key, keyBits, in, out, len / 16);
    mbedtls_aes_free(&ctx);
}

// The paths of a table this processor runs, as the benchmark names them.
template <typename Kernel, std::size_t N>
std::vector<const ProcessorPath<Kernel> *> RunnablePaths(const ProcessorPath<Kernel> (&table)[N]) {
    // Holds pointers into the table passed in, not copies, so they are valid only as long as that
    // table. Table order is kept, which lets callers build column names and row entries in
    // separate loops that still line up.
    std::vector<const ProcessorPath<Kernel> *> paths;
    for (const ProcessorPath<Kernel> &path : table) {
        // Filters out the paths whose instructions this processor lacks; the callers invoke what
        // is returned directly, with no further check.
        if (path.runs(ProcessorFeatures())) paths.push_back(&path);
    }
    return paths;
}
// Used both for a table's extraNames and for the matching entries in a row's extras, so the two
// spellings cannot drift apart.
std::string PathColumn(const char *name) {
    return std::string(name) + " path";
}

// Lets unique_ptr release the object through OpenSSL's own function; these types are opaque and
// cannot be deleted directly.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct CipherFree {
    void operator()(EVP_CIPHER *cipher) const { EVP_CIPHER_free(cipher); }
};

// Buffers and OpenSSL objects for one AES row, shared by its closures. The cipher is fetched once
// in advance, which keeps the lookup out of the timed calls. Members are destroyed in reverse
// order, so the context goes before the cipher.
struct AesFixture {
    Bytes key, input, out;
    std::unique_ptr<EVP_CIPHER, CipherFree> cipher;
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx{EVP_CIPHER_CTX_new()};

    // Initialises with the key on each call, so the key schedule is timed here too. Returns the
    // number of bytes written, or -1 if a step fails; the && chain stops at the first failure. out
    // must be as large as input, and input a whole number of blocks.
    int Peer(bool encrypt) {
        int len = 0;
        // Padding has to be off. With it on, decryption would hold the last block back for a final
        // call, which is not made here, and the output would differ from the other contenders'.
        // With it off and whole blocks as input, the update call delivers everything.
        const int ok =
            EVP_CipherInit_ex2(ctx.get(), cipher.get(), key.data(), nullptr, encrypt ? 1 : 0, nullptr) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
            EVP_CipherUpdate(ctx.get(), out.data(), &len, input.data(), static_cast<int>(input.size())) == 1;
        return ok ? len : -1;
    }
};

// Adds one table and twelve rows: two key lengths, two directions, three sizes. The name given to
// the table is repeated in row.table, so both must change together.
void AddAesRows(Suite &suite) {
    Table table{"AES-ECB",
                "Mbed TLS",
                "OpenSSL",
                "One call per row: key schedule, every block, release. The Mbed TLS floor is the library's "
                "fallback path (Mbed TLS's block call, one block at a time); the path columns are the library's "
                "other paths over the same key schedule. OpenSSL runs ECB over the whole buffer at once.",
                {}};
    // This one list feeds the column names here and the extras of each row below, which keeps the
    // two in the same order.
    const auto kernels = RunnablePaths(kAesPaths);
    for (const auto *k : kernels) table.extraNames.push_back(PathColumn(k->name));
    suite.tables.push_back(table);
    for (const unsigned keyBits : {128u, 256u}) {
        for (const bool encrypt : {true, false}) {
            // One block shows the cost of key set-up most strongly, while at 1 MiB (65536 blocks)
            // the block work dominates.
            for (const std::size_t size : {std::size_t{16}, std::size_t{4096}, std::size_t{1} << 20}) {
                // Shared ownership, because the closures are stored in the suite and run long
                // after this iteration has ended; each holds a reference to the fixture.
                auto f = std::make_shared<AesFixture>();
                f->key = Pattern(keyBits / 8, keyBits);
                // The same pattern serves as input for decryption, though it was never encrypted.
                // ECB without padding accepts arbitrary blocks, so the check compares the
                // contenders' outputs with each other and is not a round trip.
                f->input = Pattern(size, 7);
                f->out.resize(size);
                f->cipher.reset(EVP_CIPHER_fetch(nullptr, keyBits == 128 ? "AES-128-ECB" : "AES-256-ECB", nullptr));
                // Both OpenSSL objects are checked once here, since Peer uses them without a test
                // of its own.
                Require(f->cipher != nullptr && f->ctx != nullptr, "OpenSSL AES");

                // The export counts the key in bytes (16 or 32), whereas MbedAes and the kernels
                // take it in bits (128 or 256).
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
                for (const auto *k : kernels) {
                    // Copied out so that the closure holds the kernel itself and does not depend
                    // on the path entry.
                    const AesKernel kernel = k->kernel;
                    row.extras.push_back({PathColumn(k->name), [f, kernel, encrypt, keyBits](std::size_t n) {
                                              for (std::size_t i = 0; i < n; ++i) {
                                                  PathAes(kernel, encrypt, f->key.data(), keyBits, f->input.data(),
                                                          f->out.data(), f->input.size());
                                              }
                                          }});
                }
                // The reference changes with size: a single block is held to the Mbed TLS floor,
                // the larger sizes to OpenSSL. At 1 MiB the library may take at most three
                // quarters of OpenSSL's time.
                if (size == 16) {
                    SetTarget(row, 1.05, false, "≤ 1.05× Mbed TLS");
                } else if (size == 4096) {
                    SetTarget(row, 1.0, true, "≤ 1.00× OpenSSL");
                } else {
                    SetTarget(row, 0.75, true, "≤ 0.75× OpenSSL");
                }
                // Passes the very buffer the closures write to. Moving the row leaves f intact, as
                // the closures own only references to it.
                AddCheckedRow(suite, std::move(row), f->out, "AES");
            }
        }
    }
}

// ---- SHA ----

struct MdFree {
    void operator()(EVP_MD *md) const { EVP_MD_free(md); }
};

// OpenSSL's low-level digests (deprecated in 3.0, still its fastest call
// for short messages).
void LowLevelDigest(bool sha256, const Bytes &input, uint8_t *out) {
    // The context lives on the stack, so no allocation or algorithm lookup is timed. SHA-256
    // writes 32 bytes to out, SHA-1 only 20.
    if (sha256) {
        SHA256_CTX ctx;
        SHA256_Init(&ctx);
        SHA256_Update(&ctx, input.data(), input.size());
        SHA256_Final(out, &ctx);
    } else {
        SHA_CTX ctx;
        SHA1_Init(&ctx);
        SHA1_Update(&ctx, input.data(), input.size());
        SHA1_Final(out, &ctx);
    }
}

// Two tables: against OpenSSL's EVP_Digest at every size, and against its
// low-level Init/Update/Final at the short sizes, where the two differ most.
void AddShaRows(Suite &suite) {
    const auto paths = RunnablePaths(kShaPaths);
    Table evp{"SHA",
              "Mbed TLS",
              "OpenSSL EVP_Digest",
              "One-shot digests of the whole input. The Mbed TLS floor is the library's fallback path; the path "
              "columns are the library's paths called directly.",
              {}};
    Table lowLevel{"SHA, short messages",
                   "Mbed TLS",
                   "OpenSSL SHA*_Init/Update/Final",
                   "The same digests against OpenSSL's low-level calls; the EVP_Digest column divided by the same "
                   "reference shows how far the two OpenSSL calls differ.",
                   {"OpenSSL EVP_Digest"}};
    // The low-level table already starts with the EVP_Digest column, so its path columns come
    // after it. The extras of each row are pushed in that same order.
    for (const auto *path : paths) {
        evp.extraNames.push_back(PathColumn(path->name));
        lowLevel.extraNames.push_back(PathColumn(path->name));
    }
    suite.tables.push_back(evp);
    suite.tables.push_back(lowLevel);
    // Sizes around the 64-byte block edge. Padding needs at least 9 bytes, so 55 is the longest
    // message that fits one block (55 + 9 = 64), 64 already takes two, and 119 is the longest that
    // fits two (119 + 9 = 128).
    const std::size_t kShort[] = {0, 1, 55, 64, 119};
    // The first pass fills the EVP table with four sizes per digest, the second the low-level
    // table with the five short ones, giving 18 rows in all.
    for (const bool againstLowLevel : {false, true}) {
        for (const bool sha256 : {false, true}) {
            std::vector<std::size_t> sizes(std::begin(kShort), std::end(kShort));
            if (!againstLowLevel) sizes = {0, 64, 4096, std::size_t{1} << 20};
            for (const std::size_t size : sizes) {
                struct Fixture {
                    // Sized for SHA-256. A SHA-1 digest leaves the last 12 bytes untouched; they
                    // start as zero and are reset to zero between contenders, so comparing the
                    // whole buffer still works.
                    Bytes input, out = Bytes(32);
                    std::unique_ptr<EVP_MD, MdFree> md;
                };
                auto f = std::make_shared<Fixture>();
                // For size 0 the vector is empty, and its data() may be a null pointer; the
                // contenders receive it together with length 0.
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
                auto viaEvp = [f](std::size_t n) {
                    for (std::size_t i = 0; i < n; ++i) {
                        // Uses the digest fetched beforehand, so no lookup by name falls into the
                        // timing. The null after the output says that the digest length is not
                        // wanted.
                        EVP_Digest(f->input.data(), f->input.size(), f->out.data(), nullptr, f->md.get(), nullptr);
                    }
                };
                auto viaLowLevel = [f, sha256](std::size_t n) {
                    for (std::size_t i = 0; i < n; ++i) LowLevelDigest(sha256, f->input, f->out.data());
                };

                Row row;
                row.table = againstLowLevel ? lowLevel.name : evp.name;
                row.operation = sha256 ? "SHA-256" : "SHA-1";
                row.size = SizeText(size);
                row.bytes = size;
                row.library = library;
                row.floor = floor;
                // The two closures have different types, so each is converted to Batch to give the
                // conditional one common type.
                row.peer = againstLowLevel ? Batch(viaLowLevel) : Batch(viaEvp);
                // Must be pushed before the paths, because "OpenSSL EVP_Digest" is the first extra
                // column of this table.
                if (againstLowLevel) row.extras.push_back({"OpenSSL EVP_Digest", viaEvp});
                for (const auto *path : paths) {
                    const ShaDigest digest = sha256 ? path->kernel.sha256 : path->kernel.sha1;
                    row.extras.push_back({PathColumn(path->name), [f, digest](std::size_t n) {
                                              for (std::size_t i = 0; i < n; ++i) {
                                                  digest(f->input.data(), f->input.size(), f->out.data());
                                              }
                                          }});
                }
                // 119 is the largest of the short sizes. In the EVP table the sizes 0 and 64 fall
                // under this limit too, and only 4096 bytes and 1 MiB get the looser one. The
                // target is measured against whichever OpenSSL call is the row's peer.
                if (size <= 119) {
                    SetTarget(row, 1.0, true, "≤ 1.00× OpenSSL");
                } else {
                    SetTarget(row, 1.05, true, "≤ 1.05× OpenSSL");
                }
                AddCheckedRow(suite, std::move(row), f->out, "digest");
            }
        }
    }
}

// ---- CRC-16 ----

// Two tables: short inputs against the byte loop, and long ones, where the
// folds run, also against the 128-bit fold (the pclmul path).
void AddCrcRows(Suite &suite) {
    const auto paths = RunnablePaths(kCrcPaths);
    // Stays null when this processor cannot run the pclmul path; the long-input table and its rows
    // then do not exist.
    const CrcKernel *fold128 = nullptr;
    for (const auto *path : paths) {
        // The path is found by its name, so renaming it in the path table would silently drop the
        // long-input comparison.
        if (std::string(path->name) == "pclmul") fold128 = &path->kernel;
    }
    Table shortInputs{"CRC-16",
                      "byte loop",
                      "",
                      "The floor is the byte-at-a-time loop over the same table; the path columns are the library's "
                      "paths called directly (below 64 bytes the export takes the sliced steps whatever the path).",
                      {}};
    Table longInputs{"CRC-16, long inputs",
                     "byte loop",
                     "128-bit fold",
                     "The same, and against the 128-bit fold (the pclmul path: 64 bytes per step, as before the "
                     "wider folds).",
                     {}};
    for (const auto *path : paths) {
        shortInputs.extraNames.push_back(PathColumn(path->name));
        longInputs.extraNames.push_back(PathColumn(path->name));
    }
    suite.tables.push_back(shortInputs);
    // Depends on the same pointer as isLong below, so that no row names a table that was not
    // added.
    if (fold128 != nullptr) suite.tables.push_back(longInputs);
    for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{4}, std::size_t{8}, std::size_t{16},
                                   std::size_t{64}, std::size_t{1024}, std::size_t{1} << 20}) {
        // Without the 128-bit fold, the 1024-byte and 1 MiB rows go to the short table and are
        // judged against the byte loop.
        const bool isLong = size >= 1024 && fold128 != nullptr;
        auto input = std::make_shared<Bytes>(Pattern(size, 13));
        const auto len = static_cast<uint32_t>(size);
        auto library = [input, len](std::size_t n) {
            uint16_t crc = 0;
            for (std::size_t i = 0; i < n; ++i) {
                CRC16(0xFFFF, input->data(), len, &crc);
                // The checksum is handed on after each call, so the result has a use and the work
                // is not left without a visible effect.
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
        // The two start with different values, so the check below also fails if neither call
        // writes a result.
        uint16_t crc = 0, expected = 1;
        CRC16(0xFFFF, input->data(), len, &crc);
        CalvornBenchByteLoopCrc16(0xFFFF, input->data(), len, &expected);
        Require(crc == expected, "Calvorn CRC-16 against the byte loop");

        Row row;
        row.table = isLong ? longInputs.name : shortInputs.name;
        row.operation = "CRC-16";
        row.size = SizeText(size);
        row.bytes = size;
        row.library = library;
        row.floor = floor;
        for (const auto *path : paths) {
            const CrcKernel kernel = path->kernel;
            // CRC rows are checked here and not through AddCheckedRow, because the result is a
            // returned number and not a buffer, and the short rows have no peer to run.
            Require(kernel(0xFFFF, input->data(), size) == expected,
                    std::string(path->name) + " CRC-16 against the byte loop");
            row.extras.push_back({PathColumn(path->name), [input, kernel](std::size_t n) {
                                      for (std::size_t i = 0; i < n; ++i) {
                                          Consume(kernel(0xFFFF, input->data(), input->size()));
                                      }
                                  }});
        }
        if (isLong) {
            const CrcKernel kernel = *fold128;
            row.peer = [input, kernel](std::size_t n) {
                for (std::size_t i = 0; i < n; ++i) Consume(kernel(0xFFFF, input->data(), input->size()));
            };
            // The expected gain depends on the width of the folds: at 1 MiB a processor with the
            // 512-bit feature is held to 3.5 times the 128-bit fold, others to 1.8. At 1024 bytes
            // the demand is 2.5 for both.
            const bool wide512 = ProcessorFeatures().vpclmul512;
            const double speedUp = size == 1024 ? 2.5 : wide512 ? 3.5 : 1.8;
            char text[64];
            std::snprintf(text, sizeof text, "≥ %.1f× as fast", speedUp);
            // A speed-up is turned into a time ratio, as SetTarget expects: 2.5 times as fast
            // means at most 1 / 2.5 = 0.4 of the peer's time.
            SetTarget(row, 1 / speedUp, true, text);
        } else {
            // Reached with 1024 bytes or more only when there is no 128-bit fold. Then the library
            // may take a fifth of the byte loop's time; shorter inputs merely must not be slower
            // than it.
            SetTarget(row, size >= 1024 ? 0.2 : 1.0, false, size >= 1024 ? "≤ 0.20× (5× faster)" : "≤ 1.00×");
        }
        suite.rows.push_back(std::move(row));
    }
}

// ---- A caller's dirty upper vector state ----

// A 256-bit instruction that leaves the upper halves dirty, as code
// compiled for AVX does when it returns without VZEROUPPER; and the clean
// state for comparison.
__attribute__((target("avx2"))) void DirtyUpperState() {
    // Comparing a register with itself for equality sets all 256 bits, so the upper half is
    // certainly non-zero. volatile keeps the statement although it has no outputs, and the clobber
    // tells the compiler that the register's content is lost.
    __asm__ volatile("vpcmpeqd %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
}
__attribute__((target("avx"))) void CleanUpperState() {
    __asm__ volatile("vzeroupper" ::: "xmm15");
}

// One row per path and the export: the call after a dirty state against
// the same call after a clean one.
void AddDirtyStateRows(Suite &suite) {
    // The 256-bit integer compare in DirtyUpperState needs AVX2. Without it the function leaves
    // before adding the table, so no empty table remains.
    if (!ProcessorFeatures().avx2) return;
    suite.tables.push_back({"Dirty upper state",
                            "clean state",
                            "",
                            "Each call made right after a 256-bit instruction that leaves the upper halves of the "
                            "vector registers dirty, against the same call after VZEROUPPER.",
                            {}});
    // One call to be timed, with its arguments bound. The calls are gathered first and turned into
    // rows by a single loop at the end, so the dirty and clean variants are built the same way for
    // each.
    struct Call {
        std::string operation, size;
        std::function<void()> run;
    };
    std::vector<Call> calls;
    auto key = std::make_shared<Bytes>(Pattern(16, 1));
    for (const std::size_t size : {std::size_t{16}, std::size_t{4096}}) {
        auto in = std::make_shared<Bytes>(Pattern(size, 2)), out = std::make_shared<Bytes>(size);
        // Capturing by value copies the shared pointers, not the bytes, so the buffers stay alive
        // as long as the stored call does.
        calls.push_back({"AES-128 encrypt, export", SizeText(size), [=] {
                             AES_Encryption(in->data(), static_cast<int32_t>(in->size()), out->data(), key->data(), 16);
                         }});
        for (const auto *path : RunnablePaths(kAesPaths)) {
            const AesKernel kernel = path->kernel;
            calls.push_back({std::string("AES-128 encrypt, ") + path->name, SizeText(size),
                             [=] { PathAes(kernel, true, key->data(), 128, in->data(), out->data(), in->size()); }});
        }
    }
    for (const std::size_t size : {std::size_t{64}, std::size_t{4096}}) {
        // One 32-byte output serves both digests. The results in this section are not compared
        // with each other; only the times matter here.
        auto in = std::make_shared<Bytes>(Pattern(size, 3)), out = std::make_shared<Bytes>(32);
        for (const bool sha256 : {false, true}) {
            const std::string name = sha256 ? "SHA-256" : "SHA-1";
            calls.push_back({name + ", export", SizeText(size), [=] {
                                 if (sha256) {
                                     HASH_256_Encrypt(in->data(), static_cast<uint32_t>(in->size()), out->data());
                                 } else {
                                     HASH_1_Encrypt(in->data(), static_cast<int32_t>(in->size()), out->data());
                                 }
                             }});
            for (const auto *path : RunnablePaths(kShaPaths)) {
                const ShaDigest digest = sha256 ? path->kernel.sha256 : path->kernel.sha1;
                calls.push_back(
                    {name + ", " + path->name, SizeText(size), [=] { digest(in->data(), in->size(), out->data()); }});
            }
        }
    }
    for (const std::size_t size : {std::size_t{64}, std::size_t{4096}}) {
        auto in = std::make_shared<Bytes>(Pattern(size, 4));
        calls.push_back({"CRC-16, export", SizeText(size), [=] {
                             uint16_t crc = 0;
                             CRC16(0, in->data(), static_cast<uint32_t>(in->size()), &crc);
                             Consume(crc);
                         }});
        for (const auto *path : RunnablePaths(kCrcPaths)) {
            const CrcKernel kernel = path->kernel;
            calls.push_back({std::string("CRC-16, ") + path->name, SizeText(size),
                             [=] { Consume(kernel(0, in->data(), in->size())); }});
        }
    }
    for (Call &call : calls) {
        // Both closures below share one function object, so they time exactly the same call and
        // differ only in the register state before it. Moving the function into one of them would
        // leave nothing for the other.
        auto run = std::make_shared<std::function<void()>>(std::move(call.run));
        Row row;
        row.table = "Dirty upper state";
        row.operation = call.operation;
        row.size = call.size;
        // The library slot holds the dirty case and the floor slot the clean one, so the row's
        // ratio is the cost of the dirty state.
        row.library = [run](std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) {
                // Set again before each call, because the call itself may change the state, for
                // instance by running VZEROUPPER; setting it once per batch would cover only the
                // first call.
                DirtyUpperState();
                (*run)();
            }
        };
        row.floor = [run](std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) {
                // The clean variant also executes one vector instruction per call, so both loops
                // have the same shape.
                CleanUpperState();
                (*run)();
            }
        };
        // Allows 5% over the clean time. No peer is set, as the table has no second reference.
        row.target = 1.05;
        row.targetText = "≤ 1.05×";
        suite.rows.push_back(std::move(row));
    }
}

}  // namespace

// Appends to the suite in this order, each function adding its tables before the rows that name
// them. A failed comparison in one group is met before the later groups are built.
void AddSymmetricRows(Suite &suite) {
    AddAesRows(suite);
    AddShaRows(suite);
    AddCrcRows(suite);
    AddDirtyStateRows(suite);
}

}  // namespace calvorn::bench
