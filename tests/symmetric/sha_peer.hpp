// OpenSSL's one-shot digests as the peer for the SHA tests.
#pragma once

#include "bytes.hpp"
#include "openssl_peer.hpp"

#include <openssl/evp.h>

namespace calvorn::test {

inline Bytes PeerSha1(const Bytes &m) {
    return PeerDigest(EVP_sha1(), m);
}
inline Bytes PeerSha256(const Bytes &m) {
    return PeerDigest(EVP_sha256(), m);
}

}  // namespace calvorn::test
