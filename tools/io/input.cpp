/*
 * Turns a path or standard input into a stream that Read takes from until the buffer is full or
 * the input ends. The constructor records a size for non-empty regular files; ReadRest uses it to
 * refuse early, then enforces the same limit on the bytes that really arrive.
 */
#include "io/input.hpp"

#include "io/tool_error.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>

namespace calvorn::tool {
namespace {

int OpenInput(const std::string &path) {
    if (path == "-") return STDIN_FILENO;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw ToolError("cannot open " + path + ": " + std::strerror(errno));
    return fd;
}

}  // namespace

std::string DisplayName(const std::string &path) {
    return path == "-" ? std::string("standard input") : path;
}

std::string TooLong(const std::string &name, std::uint64_t size, std::uint64_t maxBytes, const std::string &reason) {
    return name + ": " + std::to_string(size) + " bytes is too long; at most " + std::to_string(maxBytes) +
           " bytes: " + reason;
}

InputStream::InputStream(const std::string &path) : fd_(OpenInput(path)), name_(DisplayName(path)) {
    struct stat info {};
    if (::fstat(fd_.get(), &info) != 0) throw ToolError("cannot read " + name_ + ": " + std::strerror(errno));
    // Opening a folder for reading succeeds, so it is refused here and not at the first read.
    if (S_ISDIR(info.st_mode)) throw ToolError("cannot read " + name_ + ": " + std::strerror(EISDIR));
    sized_ = S_ISREG(info.st_mode) && info.st_size > 0;
    size_ = sized_ ? static_cast<std::uint64_t>(info.st_size) : 0;
}

std::size_t InputStream::Read(std::uint8_t *data, std::size_t len) {
    std::size_t got = 0;
    // A pipe may hand over fewer bytes than asked, so reading goes on; a count below len therefore
    // means the input ended, which ReadRest relies on to stop.
    while (got < len) {
        const ssize_t n = ::read(fd_.get(), data + got, len - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw ToolError("cannot read " + name_ + ": " + std::strerror(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

Bytes ReadRest(InputStream &in, std::uint64_t maxBytes, const std::string &limitReason) {
    if (in.sized() && in.size() > maxBytes) throw ToolError(TooLong(in.name(), in.size(), maxBytes, limitReason));
    Bytes data;
    if (in.sized()) data.reserve(static_cast<std::size_t>(in.size()));
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t got = in.Read(chunk, sizeof chunk);
        // This also catches input of unknown size or one that grew: with maxBytes 100, a pipe
        // whose first chunk holds 150 bytes is refused, and the message gives the 150 read so far,
        // not the full length.
        if (data.size() + got > maxBytes) {
            mbedtls_platform_zeroize(chunk, sizeof chunk);
            throw ToolError(TooLong(in.name(), data.size() + got, maxBytes, limitReason));
        }
        data.insert(data.end(), chunk, chunk + got);
        if (got < sizeof chunk) break;
    }
    mbedtls_platform_zeroize(chunk, sizeof chunk);
    return data;
}

Bytes ReadWholeFile(const std::string &path, std::uint64_t maxBytes, const std::string &limitReason) {
    InputStream in(path);
    return ReadRest(in, maxBytes, limitReason);
}

}  // namespace calvorn::tool
