/*
 * Builds one RSA key in each form the benchmark needs: two Mbed TLS contexts, a little-endian key
 * record and an OpenSSL EVP_PKEY. MakeBenchKey generates the primes from a fixed seed, derives the
 * other components and fills each form from the same Components, so that the contenders work on
 * identical numbers. A failed step throws std::runtime_error.
 */
#include "rsa_keys.hpp"

#include <mbedtls/bignum.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/param_build.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace calvorn::bench {
namespace {

void Check(int status, const char *what) {
    if (status != 0) throw std::runtime_error(std::string("Mbed TLS: ") + what + " failed");
}

// A fixed-seed generator for key generation only: the same key every run.
int SeededOctets(void *state, unsigned char *out, std::size_t len) {
    auto &x = *static_cast<uint64_t *>(state);
    for (std::size_t i = 0; i < len; ++i) {
        // An xorshift step maps zero to zero, so the caller's seed must not be zero.
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        out[i] = static_cast<unsigned char>(x >> 32);
    }
    return 0;
}

// Writes the least significant octet first and pads with zeros; a value too large for the field
// fails the check. In four octets 65537 becomes 01 00 01 00.
void WriteField(uint8_t *field, std::size_t fieldLen, Mpi &value) {
    Check(mbedtls_mpi_write_binary_le(value.get(), field, fieldLen), "record field");
}

struct Components {
    Mpi n, e, d, p, q, dP, dQ, qInv;
};

void Import(RsaContext &ctx, Components &c) {
    Check(mbedtls_rsa_import(ctx.get(), c.n.get(), c.p.get(), c.q.get(), c.d.get(), c.e.get()), "import");
    Check(mbedtls_rsa_complete(ctx.get()), "complete");
    Check(mbedtls_rsa_check_privkey(ctx.get()), "private key check");
}

struct BnFree {
    void operator()(BIGNUM *bn) const { BN_clear_free(bn); }
};
using BnPtr = std::unique_ptr<BIGNUM, BnFree>;

BnPtr ToBn(Mpi &value) {
    std::vector<unsigned char> bytes(mbedtls_mpi_size(value.get()));
    Check(mbedtls_mpi_write_binary(value.get(), bytes.data(), bytes.size()), "export");
    BnPtr bn(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
    if (!bn) throw std::runtime_error("OpenSSL: BN_bin2bn failed");
    return bn;
}

EVP_PKEY *ToPkey(Components &c) {
    std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> build(OSSL_PARAM_BLD_new(), OSSL_PARAM_BLD_free);
    // The builder keeps pointers to these numbers until OSSL_PARAM_BLD_to_param runs, so they must
    // stay in scope that long.
    const BnPtr n = ToBn(c.n), e = ToBn(c.e), d = ToBn(c.d), p = ToBn(c.p), q = ToBn(c.q), dP = ToBn(c.dP),
                dQ = ToBn(c.dQ), qInv = ToBn(c.qInv);
    const std::pair<const char *, const BIGNUM *> params[] = {
        {OSSL_PKEY_PARAM_RSA_N, n.get()},          {OSSL_PKEY_PARAM_RSA_E, e.get()},
        {OSSL_PKEY_PARAM_RSA_D, d.get()},          {OSSL_PKEY_PARAM_RSA_FACTOR1, p.get()},
        {OSSL_PKEY_PARAM_RSA_FACTOR2, q.get()},    {OSSL_PKEY_PARAM_RSA_EXPONENT1, dP.get()},
        {OSSL_PKEY_PARAM_RSA_EXPONENT2, dQ.get()}, {OSSL_PKEY_PARAM_RSA_COEFFICIENT1, qInv.get()},
    };
    for (const auto &[name, value] : params) {
        if (!build || OSSL_PARAM_BLD_push_BN(build.get(), name, value) != 1) {
            throw std::runtime_error("OpenSSL: key parameters");
        }
    }
    OSSL_PARAM *list = OSSL_PARAM_BLD_to_param(build.get());
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY *pkey = nullptr;
    const bool ok = list != nullptr && ctx != nullptr && EVP_PKEY_fromdata_init(ctx) == 1 &&
                    EVP_PKEY_fromdata(ctx, &pkey, EVP_PKEY_KEYPAIR, list) == 1;
    // Both are freed before the result is tested, so the throw below leaks neither; the two
    // functions accept null.
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(list);
    if (!ok) throw std::runtime_error("OpenSSL: key import");
    return pkey;
}

}  // namespace

int RandOctets(void *, unsigned char *out, std::size_t len) {
    for (std::size_t i = 0; i < len; ++i) out[i] = static_cast<unsigned char>(std::rand() & 0xFF);
    return 0;
}

std::unique_ptr<BenchKey> MakeBenchKey(int bits) {
    auto key = std::make_unique<BenchKey>();
    key->bits = bits;
    // 1024 bits give 1 unit and 128 octets, 2048 bits give 2 and 256. Sizes that are not multiples
    // of 1024 would be rounded down here.
    key->keyUnits = bits / 1024;
    key->modulusLen = static_cast<std::size_t>(bits / 8);

    Components c;
    {
        RsaContext generated;
        uint64_t seed = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(bits);
        Check(mbedtls_rsa_gen_key(generated.get(), SeededOctets, &seed, static_cast<unsigned>(bits), 65537),
              "key generation");
        Check(mbedtls_rsa_export(generated.get(), c.n.get(), c.p.get(), c.q.get(), nullptr, c.e.get()), "export");
    }
    // d = e^-1 mod (p-1)(q-1): the reduction the record's check asks for.
    Mpi p1, q1, h;
    Check(mbedtls_mpi_sub_int(p1.get(), c.p.get(), 1), "p - 1");
    Check(mbedtls_mpi_sub_int(q1.get(), c.q.get(), 1), "q - 1");
    Check(mbedtls_mpi_mul_mpi(h.get(), p1.get(), q1.get()), "(p-1)(q-1)");
    // With p = 5, q = 11 and e = 3 this gives d = 27 modulo 40, where a reduction modulo lcm(4,
    // 10) = 20 would give 7.
    Check(mbedtls_mpi_inv_mod(c.d.get(), c.e.get(), h.get()), "d");

    Import(key->v15, c);
    Import(key->v21, c);
    mbedtls_rsa_set_padding(key->v21.get(), MBEDTLS_RSA_PKCS_V21, MBEDTLS_MD_SHA256);
    // Import has completed the context by now, so the CRT values exist; the record and ToPkey
    // below both read them.
    Check(mbedtls_rsa_export_crt(key->v15.get(), c.dP.get(), c.dQ.get(), c.qInv.get()), "CRT export");

    const auto big = key->modulusLen;
    const auto half = key->modulusLen / 2;
    WriteField(key->record.n, big, c.n);
    uint8_t e[4];
    WriteField(e, sizeof e, c.e);
    // Reassembles the little-endian octets: 01 00 01 00 gives 1 | 1 << 16 = 65537. The top octet
    // is widened to uint32_t before its shift, because 24 places could overflow a signed int.
    key->record.e = static_cast<uint32_t>(e[0] | e[1] << 8 | e[2] << 16) | static_cast<uint32_t>(e[3]) << 24;
    WriteField(key->record.d, big, c.d);
    WriteField(key->record.p, half, c.p);
    WriteField(key->record.q, half, c.q);
    WriteField(key->record.dP, half, c.dP);
    WriteField(key->record.dQ, half, c.dQ);
    WriteField(key->record.qInv, half, c.qInv);

    key->pkey.reset(ToPkey(c));
    return key;
}

}  // namespace calvorn::bench
