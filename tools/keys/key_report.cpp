/*
 * Judges a key record in two independent ways. AskLibrary tries a real encryption and decryption
 * and compares the modulus size with keyUnits, while ExamineKey recomputes the key's relations
 * with Mbed TLS integers and lists which of them hold. A failed relation is reported as a finding,
 * not thrown, so one bad property does not hide the others.
 */
#include "keys/key_report.hpp"

#include "calvorn.h"
#include "rsa/block_limits.hpp"
#include "rsa/key_criteria.hpp"

namespace calvorn::tool {
namespace {

bool IsOne(const Mpi &value) {
    return mbedtls_mpi_cmp_int(value.get(), 1) == 0;
}

// out = a mod m; false when m is not positive or the arithmetic fails.
bool Mod(Mpi &out, const Mpi &a, const Mpi &m) {
    return mbedtls_mpi_cmp_int(m.get(), 0) > 0 && mbedtls_mpi_mod_mpi(out.get(), a.get(), m.get()) == 0;
}

bool Within(std::size_t value, std::size_t low, std::size_t high) {
    return value >= low && value <= high;
}

// The rule's text names the sizes that calvorn::KeyUnitsForModulusBits takes.
static_assert(KeyUnitsForModulusBits(1016) == 0 && KeyUnitsForModulusBits(1017) == 1 &&
                  KeyUnitsForModulusBits(1024) == 1 && KeyUnitsForModulusBits(2040) == 0 &&
                  KeyUnitsForModulusBits(2041) == 2 && KeyUnitsForModulusBits(2048) == 2 &&
                  KeyUnitsForModulusBits(2049) == 0,
              "CALVORN_KEY_SIZE_RULE states the sizes of block_limits.hpp");

}  // namespace

LibraryVerdict AskLibrary(const KeyRecord &key) {
    const std::uint8_t probe[1] = {0x5a};
    // 256 bytes is one block for a 2048-bit modulus, the largest size the rule takes.
    std::uint8_t block[256], back[256];
    std::int32_t blockLen = 0, backLen = 0;
    LibraryVerdict verdict{};
    verdict.publicCalls =
        RSA_Encryption(key.record, KEY_PUBLIC, probe, 1, block, &blockLen, key.keyUnits, PADDING_PKCS1_V15) == 0;
    // Decryption is tried only after encryption succeeded, because otherwise `block` and blockLen
    // hold no ciphertext. The length and the byte are compared too, so a call that returns 0 with
    // other data does not count.
    verdict.privateCalls = verdict.publicCalls &&
                           RSA_Decryption(key.record, KEY_PRIVATE, block, blockLen, back, &backLen, key.keyUnits,
                                          PADDING_PKCS1_V15) == 0 &&
                           backLen == 1 && back[0] == probe[0];
    // A 1016-bit modulus maps to 0, so it fails here even if its record has keyUnits 1 and both
    // calls work.
    verdict.sizeFits = KeyUnitsForModulusBits(key.modulusBits) == key.keyUnits;
    return verdict;
}

std::vector<KeyFinding> ExamineKey(const KeyRecord &key) {
    KeyParts k;
    PartsFromRecord(key, k);
    Mpi pq, p1, q1, h, de, r, g, t;
    // The chain stops at the first failure and leaves later values at zero, so each finding that
    // uses them tests `ok` first.
    bool ok = mbedtls_mpi_sub_int(p1.get(), k.p.get(), 1) == 0 && mbedtls_mpi_sub_int(q1.get(), k.q.get(), 1) == 0 &&
              mbedtls_mpi_mul_mpi(h.get(), p1.get(), q1.get()) == 0 &&
              mbedtls_mpi_mul_mpi(pq.get(), k.p.get(), k.q.get()) == 0 &&
              mbedtls_mpi_mul_mpi(de.get(), k.d.get(), k.e.get()) == 0;

    std::vector<KeyFinding> findings;
    const std::size_t nBits = mbedtls_mpi_bitlen(k.n.get());
    findings.push_back(
        {"n is odd, " + std::to_string(kMinModulusBits) + " to " + std::to_string(kMaxModulusBits) + " bits",
         mbedtls_mpi_get_bit(k.n.get(), 0) == 1 && Within(nBits, kMinModulusBits, kMaxModulusBits)});
    findings.push_back(
        {"e is odd, " + std::to_string(kMinExponentBits) + " to " + std::to_string(kMaxExponentBits) + " bits",
         mbedtls_mpi_get_bit(k.e.get(), 0) == 1 &&
             Within(mbedtls_mpi_bitlen(k.e.get()), kMinExponentBits, kMaxExponentBits)});
    findings.push_back({"p*q = n", ok && mbedtls_mpi_cmp_mpi(pq.get(), k.n.get()) == 0});
    // With p = 11, q = 5, e = 3 and d = 7, de is 21 and h is 40: the remainder is 21, so the
    // property fails, while d = 27 gives 81 mod 40 = 1.
    findings.push_back({"d*e = 1 mod (p-1)(q-1)", ok && Mod(r, de, h) && IsOne(r)});
    // h is zero when p or q is 1, so its sign is tested before the gcd is trusted.
    findings.push_back({"gcd(e, (p-1)(q-1)) = 1", ok && mbedtls_mpi_cmp_int(h.get(), 0) > 0 &&
                                                      mbedtls_mpi_gcd(g.get(), k.e.get(), h.get()) == 0 && IsOne(g)});
    findings.push_back({"n as many bytes long as the blocks", KeyUnitsForModulusBits(nBits) == key.keyUnits});

    // The private operation uses these and refuses a result that does not
    // check against e.
    bool crt = ok && Mod(r, k.d, p1) && mbedtls_mpi_cmp_mpi(r.get(), k.dP.get()) == 0 && Mod(r, k.d, q1) &&
               mbedtls_mpi_cmp_mpi(r.get(), k.dQ.get()) == 0 &&
               mbedtls_mpi_mul_mpi(t.get(), k.qInv.get(), k.q.get()) == 0 && Mod(r, t, k.p) && IsOne(r);
    // `r` is reused for each step of `crt`, which works because every remainder is compared before
    // the next Mod overwrites it.
    findings.push_back({"dP, dQ, qInv agree with d, p, q", crt});
    return findings;
}

}  // namespace calvorn::tool
