// OpenSSL's one-shot digests as the peer for the SHA tests.
#pragma once

#include "bytes.hpp"

#include <openssl/evp.h>

#include <stdexcept>

namespace calvorn::test {

inline Bytes PeerDigest(const EVP_MD *md, const uint8_t *data, std::size_t size) {
    Bytes digest(static_cast<std::size_t>(EVP_MD_get_size(md)));
    unsigned int len = 0;
    if (EVP_Digest(data, size, digest.data(), &len, md, nullptr) != 1) throw std::runtime_error("EVP_Digest");
    digest.resize(len);
    return digest;
}
inline Bytes PeerSha1(const Bytes &m) { return PeerDigest(EVP_sha1(), m.data(), m.size()); }
inline Bytes PeerSha256(const Bytes &m) { return PeerDigest(EVP_sha256(), m.data(), m.size()); }

}  // namespace calvorn::test
