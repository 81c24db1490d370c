/*
 * Reads a named input whole by opening it as an InputStream and passing the size limit to
 * ReadRest.
 */
#include "io/files.hpp"

#include "io/input.hpp"

namespace calvorn::tool {

std::string DisplayName(const std::string &path) {
    return path == "-" ? std::string("standard input") : path;
}

Bytes ReadWholeFile(const std::string &path, std::uint64_t maxBytes, const std::string &limitReason) {
    InputStream in(path);
    return ReadRest(in, maxBytes, limitReason);
}

}  // namespace calvorn::tool
