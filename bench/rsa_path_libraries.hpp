// The library once more per RSA path, for the RSA rows' extra columns: the
// shared library copied under another name per path (see CMakeLists.txt)
// and loaded beside the one the benchmark links, each with its path capped
// through CALVORN_RSA_PATH when it makes its choice (the benchmark's library
// is built with CALVORN_PATH_FROM_ENV). Every copy is called through the
// exports, as a host calls them.
#pragma once

#include "calvorn.h"

#include <string>
#include <vector>

namespace calvorn::bench {

struct PathLibrary {
    std::string name;  // the cap: "mbedtls", "portable", ...
    decltype(&RSA_Encryption) encrypt;
    decltype(&RSA_Decryption) decrypt;
    decltype(&RSA_Sign) sign;
    decltype(&RSA_Verfiy) verify;
};

// Loaded on the first call, slowest path first; a copy whose path does not
// run here falls back as the chooser does (its column then repeats another).
const std::vector<PathLibrary> &RsaPathLibraries();

}  // namespace calvorn::bench
