/*
 * Loads PEM private keys from the test data directory on first request and hands out references to
 * one cached copy of each.
 */
#include "fixture_keys.hpp"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>

namespace calvorn::test {

std::string RsaTestDataPath(const std::string &relative) {
    return std::string(CALVORN_RSA_TEST_DATA) + "/" + relative;
}

const std::vector<std::string> &FixtureKeyNames() {
    static const std::vector<std::string> names = {"rsa1024", "rsa2048", "rsa1024_e3", "rsa1024_e2p31m1",
                                                   "rsa1024_e4octets"};
    return names;
}

const TestKey &FixtureKey(const std::string &name) {
    static std::mutex mutex;
    static std::map<std::string, TestKey> keys;
    // Held during the load as well, so threads asking for the same key parse it once. The
    // reference returned outlives the lock because std::map never moves its elements.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = keys.find(name);
    if (found != keys.end()) return found->second;

    const std::string path = RsaTestDataPath("fixtures/" + name + ".pem");
    std::FILE *file = std::fopen(path.c_str(), "r");
    if (file == nullptr) throw std::runtime_error("cannot open " + path);
    EVP_PKEY *pkey = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    // Entries left here would otherwise be reported as the cause of a later, unrelated OpenSSL
    // failure.
    ERR_clear_error();
    if (pkey == nullptr) throw std::runtime_error("not a private key: " + path);
    return keys.emplace(name, TestKeyFromPkey(PkeyPtr(pkey))).first->second;
}

}  // namespace calvorn::test
