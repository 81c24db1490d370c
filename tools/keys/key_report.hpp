// What `key show` reports about a record: the library's own verdict and,
// when it refuses the key, which property is at fault.
#pragma once

#include "keys/key_record.hpp"

#include <string>
#include <vector>

namespace calvorn::tool {

// True when the library accepts the record (a one-byte RSA_Encryption with
// the public key succeeds; every RSA call runs the same key checks first).
bool LibraryAcceptsKey(const KeyRecord &key);

struct KeyFinding {
    std::string property;
    bool holds;
};

// The properties the library's checks rest on, plus the CRT values that it
// uses without checking them.
std::vector<KeyFinding> ExamineKey(const KeyRecord &key);

}  // namespace calvorn::tool
