#include "io/files.hpp"

#include "cli/tool_error.hpp"
#include "io/descriptor.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calvorn::tool {
namespace {

std::string SystemError(const std::string &what, const std::string &path) {
    return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

std::string DisplayName(const std::string &path) {
    return path == "-" ? std::string("standard input") : path;
}

Bytes ReadWholeFile(const std::string &path, std::uint64_t maxBytes, const std::string &limitReason) {
    const bool fromStdin = path == "-";
    Descriptor fd(fromStdin ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw ToolError(SystemError("cannot open", path));
    auto tooLong = [&](std::uint64_t size) {
        return ToolError(DisplayName(path) + ": " + std::to_string(size) + " bytes is too long; at most " +
                         std::to_string(maxBytes) + " bytes: " + limitReason);
    };

    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw ToolError(SystemError("cannot read", path));
    if (S_ISDIR(info.st_mode)) throw ToolError(path + ": is a directory");
    if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        throw tooLong(static_cast<std::uint64_t>(info.st_size));
    }

    Bytes data;
    if (S_ISREG(info.st_mode)) data.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[65536];
    for (;;) {
        ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw ToolError(SystemError("cannot read", DisplayName(path)));
        }
        if (got == 0) break;
        if (data.size() + static_cast<std::size_t>(got) > maxBytes) {
            mbedtls_platform_zeroize(chunk, sizeof chunk);
            throw tooLong(data.size() + static_cast<std::uint64_t>(got));
        }
        data.insert(data.end(), chunk, chunk + got);
    }
    mbedtls_platform_zeroize(chunk, sizeof chunk);
    return data;
}

}  // namespace calvorn::tool
