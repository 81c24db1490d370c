// A record back to a standard key file (PEM), for peers of the library.
#pragma once

#include "io/bytes.hpp"
#include "keys/key_record.hpp"

namespace calvorn::tool {

enum class ExportKind {
    kPrivate,  // PKCS#1 "RSA PRIVATE KEY"
    kPublic,   // SubjectPublicKeyInfo "PUBLIC KEY"
};

Bytes ExportPem(const KeyRecord &key, ExportKind kind);

}  // namespace calvorn::tool
