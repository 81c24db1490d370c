// Help text shared by the four rsa commands.
#pragma once

#include "keys/key_report.hpp"

// Every RSA export checks the whole private key on each call, so a public
// key alone cannot drive the tool: users need to be told where to go.
#define CALVORN_RSA_KEY_NOTE                                                               \
    "KEY.rec is a complete key record (calvorn key generate or key import): the library\n" \
    "checks the whole private key on every call, also for public-key work, so a peer's\n"  \
    "public key alone cannot be used. With a peer's public key PEM, use OpenSSL:\n"

#define CALVORN_RSA_LIMITS                     \
    "The library takes " CALVORN_KEY_SIZE_RULE \
    ":\n"                                      \
    "a modulus as many bytes long as its blocks, 128 or 256 bytes.\n"
