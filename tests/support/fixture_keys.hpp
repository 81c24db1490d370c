// The fixed test keys under tests/rsa/fixtures, made by
// tests/rsa/vectors/make_vectors.sh with the openssl tool, so that a failure
// replays on the same key in every process:
//   rsa1024, rsa2048      e = 65537
//   rsa1024_e3            e = 3
//   rsa1024_e2p31m1       e = 2^31 - 1
//   rsa1024_e4octets      e = 0xa1b2c3d5, no octet of e zero
//   rsa1024_topff         a modulus beginning with 0xFF octets
//   rsa1017, rsa2041, rsa1000, rsa522, rsa521   short moduli, e = 65537
#pragma once

#include "openssl_peer.hpp"

#include <string>
#include <vector>

namespace calvorn::test {

// Loaded once per process; throws std::runtime_error when the file is absent.
const TestKey &FixtureKey(const std::string &name);

// The keys the recorded vectors use, the two e = 65537 keys first.
const std::vector<std::string> &FixtureKeyNames();

// A file beside the keys and vectors: tests/rsa/<relative>.
std::string RsaTestDataPath(const std::string &relative);

}  // namespace calvorn::test
