// Small inputs read whole (keys, records, single blocks). "-" names
// standard input.
#pragma once

#include "io/bytes.hpp"

#include <cstdint>
#include <string>

namespace calvorn::tool {

// Reads the whole of `path`. Refuses, before reading, anything longer than
// maxBytes; `limitReason` completes the message ("... at most N bytes: <reason>").
Bytes ReadWholeFile(const std::string &path, std::uint64_t maxBytes, const std::string &limitReason);

// A display name for messages: "standard input" for "-".
std::string DisplayName(const std::string &path);

}  // namespace calvorn::tool
