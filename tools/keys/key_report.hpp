// What `key show` and `key import` report about a record: the library's own
// verdict and, when it refuses the key, which property is at fault.
#pragma once

#include "keys/key_record.hpp"

#include <string>
#include <vector>

namespace calvorn::tool {

// What the library does with the record: every call runs the key checks
// first, and a private-key call also checks its CRT result against e. The
// size rule (rsa/block_limits.hpp) decides whether every padding can use it.
struct LibraryVerdict {
    bool publicCalls;   // a one-byte v1.5 encryption with the public key succeeds
    bool privateCalls;  // ... and decrypts back with the private key
    bool sizeFits;      // the modulus is as long as the record's blocks
    bool accepted() const { return publicCalls && privateCalls && sizeFits; }
};
LibraryVerdict AskLibrary(const KeyRecord &key);

// The key size rule (calvorn::KeyUnitsForModulusBits) in words, for help
// texts and messages; the README and the manual say it the same way.
#define CALVORN_KEY_SIZE_RULE "keys of 1017 to 1024 bits (keyUnits 1) or 2041 to 2048 bits (keyUnits 2)"

struct KeyFinding {
    std::string property;
    bool holds;
};

// The properties the library's checks rest on, the size rule, and the CRT
// values that its private-key operation uses.
std::vector<KeyFinding> ExamineKey(const KeyRecord &key);

}  // namespace calvorn::tool
