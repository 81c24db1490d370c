// The published known answers of tests/vectors/known_answers.txt (FIPS 197,
// SP 800-38A, FIPS 180-4, the CRC-16 check values), kept there once and
// read here; the Windows hosts get the same rows as a generated C header.
#pragma once

#include "bytes.hpp"

#include <map>
#include <string>
#include <vector>

namespace calvorn::test {

struct KnownAnswer {
    std::string kind, name;
    std::map<std::string, Bytes> fields;

    // The field's octets; throws when the row has no such field.
    const Bytes &operator[](const char *field) const;
    // A field of two octets, big-endian (the CRC rows' init and crc).
    uint16_t Word(const char *field) const;
};

// The rows of one kind ("aes", "sha1", "sha256", "crc16"), in file order;
// read once per process, throws when the file is missing or malformed.
const std::vector<KnownAnswer> &KnownAnswers(const char *kind);
// The row of that kind and name.
const KnownAnswer &KnownAnswerNamed(const char *kind, const char *name);

}  // namespace calvorn::test
