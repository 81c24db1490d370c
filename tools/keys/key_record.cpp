/*
 * Converts RSA keys between Mbed TLS integers and the fixed little-endian fields of a key record.
 * keyUnits selects how many bytes of each field are in use, so it must be set, by RecordFromRsa or
 * DescribeRecord, before PartsFromRecord or RsaFromRecord reads a record. Mbed TLS failures
 * surface as ToolError through CheckMbed.
 */
#include "keys/key_record.hpp"

#include "io/tool_error.hpp"

#include <mbedtls/platform_util.h>

#include <string>

namespace calvorn::tool {
namespace {

// Writes a value into the low `len` bytes of a field, least significant first.
void PutField(std::uint8_t *field, std::size_t len, const Mpi &value) {
    // Unused high bytes are filled with zeros; a value longer than `len` bytes is an error, never
    // truncated.
    CheckMbed(mbedtls_mpi_write_binary_le(value.get(), field, len), "key component does not fit the record");
}

void GetField(Mpi &value, const std::uint8_t *field, std::size_t len) {
    CheckMbed(mbedtls_mpi_read_binary_le(value.get(), field, len), "cannot read the key record");
}

}  // namespace

KeyRecord::~KeyRecord() {
    // A plain memset just before the object dies could be optimised away; this call is not.
    mbedtls_platform_zeroize(&record, sizeof record);
}

std::int32_t KeyUnitsHolding(std::size_t bits) {
    // The search stops at kMaxKeyUnits even when `bits` is larger, so RecordFromRsa checks the
    // upper limit first.
    std::int32_t k = calvorn::kMinKeyUnits;
    while (k < calvorn::kMaxKeyUnits && 8 * calvorn::FullFieldLen(k) < bits) ++k;
    return k;
}

void RecordFromRsa(mbedtls_rsa_context *rsa, KeyRecord &out) {
    Mpi n, p, q, e, d, p1, q1, h, dP, dQ, qInv;
    CheckMbed(mbedtls_rsa_export(rsa, n.get(), p.get(), q.get(), nullptr, e.get()),
              "the key is not a complete RSA private key");

    const std::size_t bits = mbedtls_mpi_bitlen(n.get());
    if (bits > kRecordModulusBits) {
        throw ToolError(std::to_string(bits) + "-bit modulus: a key record holds keys of at most " +
                        std::to_string(kRecordModulusBits) + " bits");
    }
    if (mbedtls_mpi_bitlen(e.get()) > 32) {
        throw ToolError("public exponent does not fit the record's 32-bit word");
    }

    // The library checks d*e = 1 modulo the product (p-1)(q-1), not the lcm
    // that most key generators reduce d by.
    CheckMbed(mbedtls_mpi_sub_int(p1.get(), p.get(), 1), "bad prime p");
    CheckMbed(mbedtls_mpi_sub_int(q1.get(), q.get(), 1), "bad prime q");
    CheckMbed(mbedtls_mpi_mul_mpi(h.get(), p1.get(), q1.get()), "cannot compute (p-1)(q-1)");
    // With p = 11, q = 5 and e = 3, h is 40 and d becomes 27. A key reduced by the lcm, 20, would
    // carry d = 7, and 7*3 = 21 is not 1 modulo 40.
    CheckMbed(mbedtls_mpi_inv_mod(d.get(), e.get(), h.get()),
              "e has no inverse modulo (p-1)(q-1): not a usable RSA key");
    // The CRT values by RFC 8017 §3.2 from the public integer API (Mbed TLS
    // 3.x keeps its own deduction internal).
    CheckMbed(mbedtls_mpi_mod_mpi(dP.get(), d.get(), p1.get()), "cannot derive dP");
    CheckMbed(mbedtls_mpi_mod_mpi(dQ.get(), d.get(), q1.get()), "cannot derive dQ");
    // Continuing with p = 11, q = 5 and d = 27: dP = 27 mod 10 = 7, dQ = 27 mod 4 = 3, and qInv =
    // 9 because 9*5 = 45 = 1 mod 11.
    CheckMbed(mbedtls_mpi_inv_mod(qInv.get(), q.get(), p.get()), "cannot derive qInv");

    // Failures up to here leave `out` untouched. PutField can still throw below, for instance on a
    // prime longer than the half field, and then `out` is only partly filled.
    out.keyUnits = KeyUnitsHolding(bits);
    out.modulusBits = bits;
    RSA_KeyRecord &r = out.record;
    // Clears the bytes beyond the lengths in use as well: DescribeRecord measures the whole n
    // field, so leftovers from an earlier key would make the modulus look longer.
    mbedtls_platform_zeroize(&r, sizeof r);
    const std::size_t wide = calvorn::FullFieldLen(out.keyUnits);
    const std::size_t half = calvorn::HalfFieldLen(out.keyUnits);
    PutField(r.n, wide, n);
    PutField(r.d, wide, d);
    PutField(r.p, half, p);
    PutField(r.q, half, q);
    PutField(r.dP, half, dP);
    PutField(r.dQ, half, dQ);
    PutField(r.qInv, half, qInv);
    std::uint8_t word[4];
    PutField(word, sizeof word, e);
    // Assembled by shifts, so the result does not depend on the host's byte order; 65537 is the
    // bytes 1, 0, 1, 0.
    r.e = static_cast<std::uint32_t>(word[0]) | static_cast<std::uint32_t>(word[1]) << 8 |
          static_cast<std::uint32_t>(word[2]) << 16 | static_cast<std::uint32_t>(word[3]) << 24;
}

void DescribeRecord(KeyRecord &key) {
    Mpi n;
    // keyUnits is not known yet, so the full field is read; zero high bytes do not change a
    // little-endian value.
    GetField(n, key.record.n, sizeof key.record.n);
    key.modulusBits = mbedtls_mpi_bitlen(n.get());
    key.keyUnits = KeyUnitsHolding(key.modulusBits);
}

void PartsFromRecord(const KeyRecord &key, KeyParts &parts) {
    const RSA_KeyRecord &r = key.record;
    const std::size_t wide = calvorn::FullFieldLen(key.keyUnits);
    const std::size_t half = calvorn::HalfFieldLen(key.keyUnits);
    GetField(parts.n, r.n, wide);
    GetField(parts.d, r.d, wide);
    GetField(parts.p, r.p, half);
    GetField(parts.q, r.q, half);
    GetField(parts.dP, r.dP, half);
    GetField(parts.dQ, r.dQ, half);
    GetField(parts.qInv, r.qInv, half);
    const std::uint8_t word[4] = {static_cast<std::uint8_t>(r.e), static_cast<std::uint8_t>(r.e >> 8),
                                  static_cast<std::uint8_t>(r.e >> 16), static_cast<std::uint8_t>(r.e >> 24)};
    GetField(parts.e, word, sizeof word);
}

// dP, dQ and qInv are not passed on: mbedtls_rsa_complete derives its own, so a record with wrong
// CRT values can still pass here. `rsa` must already be initialised.
void RsaFromRecord(const KeyRecord &key, mbedtls_rsa_context *rsa) {
    KeyParts parts;
    PartsFromRecord(key, parts);
    const char *broken = "the record does not hold a consistent RSA private key";
    CheckMbed(mbedtls_rsa_import(rsa, parts.n.get(), parts.p.get(), parts.q.get(), parts.d.get(), parts.e.get()),
              broken);
    CheckMbed(mbedtls_rsa_complete(rsa), broken);
    CheckMbed(mbedtls_rsa_check_privkey(rsa), broken);
}

}  // namespace calvorn::tool
