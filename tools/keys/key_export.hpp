// A record back to a standard key file (PEM), for peers of the library.
#pragma once

#include "io/bytes.hpp"
#include "keys/key_record.hpp"

namespace calvorn::tool {

enum class ExportKind {
    kPrivate,  // PKCS#1 "RSA PRIVATE KEY"
    kPublic,   // SubjectPublicKeyInfo "PUBLIC KEY"
};

struct ExportedPem {
    Bytes pem;
    // The private PEM's dP, dQ and qInv are computed from p, q and d; true
    // when the record's own values differ from those.
    bool crtRecomputed;
};
ExportedPem ExportPem(const KeyRecord &key, ExportKind kind);

}  // namespace calvorn::tool
