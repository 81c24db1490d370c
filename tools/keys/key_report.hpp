// What `key show` reports about a record: the library's own verdict and,
// when it refuses the key, which property is at fault.
#pragma once

#include "keys/key_record.hpp"

#include <string>
#include <vector>

namespace calvorn::tool {

// What the library does with the record: every call runs the key checks
// first, and a private-key call also checks its CRT result against e.
struct LibraryVerdict {
    bool publicCalls;   // a one-byte v1.5 encryption with the public key succeeds
    bool privateCalls;  // ... and decrypts back with the private key
    bool accepted() const { return publicCalls && privateCalls; }
};
LibraryVerdict AskLibrary(const KeyRecord &key);

struct KeyFinding {
    std::string property;
    bool holds;
};

// The properties the library's checks rest on, plus the CRT values that its
// private-key operation uses.
std::vector<KeyFinding> ExamineKey(const KeyRecord &key);

}  // namespace calvorn::tool
