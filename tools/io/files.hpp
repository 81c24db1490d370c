// Whole-file input and all-or-nothing output. "-" names standard input or
// standard output.
#pragma once

#include "io/bytes.hpp"

#include <cstdint>
#include <string>

namespace calvorn::tool {

// Reads the whole of `path`. Refuses, before reading, anything longer than
// maxBytes; `limitReason` completes the message ("... at most N bytes: <reason>").
Bytes ReadWholeFile(const std::string &path, std::uint64_t maxBytes, const std::string &limitReason);

enum class OutputMode {
    kPublic,  // 0666 less the umask, like any new file
    kSecret,  // 0600: key records and private keys
};

// Writes `data` to a temporary file beside `path` and renames it into place,
// so a failure never leaves a partial or half-written output. "-" (or an
// empty path) writes to standard output; binary data is not written to a
// terminal.
void WriteWholeFile(const std::string &path, const std::uint8_t *data, std::size_t len,
                    OutputMode mode, bool binary = true);

inline void WriteWholeFile(const std::string &path, const Bytes &data, OutputMode mode,
                           bool binary = true) {
    WriteWholeFile(path, data.data(), data.size(), mode, binary);
}

// A display name for messages: "standard input" for "-".
std::string DisplayName(const std::string &path);

}  // namespace calvorn::tool
