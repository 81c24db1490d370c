// Reading RSA private keys made by other tools: PKCS#1 or PKCS#8, PEM or
// DER, encrypted or not.
#pragma once

#include "keys/key_record.hpp"

#include <string>

namespace calvorn::tool {

struct PasswordSource {
    std::string passwordFile;  // empty: ask on the terminal if the key needs one
};

void ImportPrivateKey(const std::string &path, const PasswordSource &password, KeyRecord &out);

}  // namespace calvorn::tool
