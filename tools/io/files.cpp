#include "io/files.hpp"

#include "cli/tool_error.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calvorn::tool {
namespace {

std::string SystemError(const std::string &what, const std::string &path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Closes a descriptor on every path.
class Descriptor {
public:
    explicit Descriptor(int fd) noexcept : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const noexcept { return fd_; }
    int release() noexcept {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

void WriteAll(int fd, const std::uint8_t *data, std::size_t len, const std::string &name) {
    while (len > 0) {
        ssize_t written = ::write(fd, data, len);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw ToolError(SystemError("cannot write", name));
        }
        data += written;
        len -= static_cast<std::size_t>(written);
    }
}

mode_t PublicMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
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
    if (fromStdin) fd.release();
    return data;
}

void WriteWholeFile(const std::string &path, const std::uint8_t *data, std::size_t len,
                    OutputMode mode, bool binary) {
    if (path.empty() || path == "-") {
        if (binary && ::isatty(STDOUT_FILENO)) {
            throw ToolError("refusing to write binary data to a terminal; name a file with --out");
        }
        WriteAll(STDOUT_FILENO, data, len, "standard output");
        return;
    }

    // The temporary lives in the output's own directory, so the rename
    // never crosses file systems.
    std::string::size_type slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = dir + "." + base + ".XXXXXX";

    Descriptor fd(::mkstemp(&temp[0]));  // created 0600
    if (fd.get() < 0) throw ToolError(SystemError("cannot create a temporary file for", path));
    try {
        if (mode == OutputMode::kPublic && ::fchmod(fd.get(), PublicMode()) != 0) {
            throw ToolError(SystemError("cannot set the mode of", path));
        }
        WriteAll(fd.get(), data, len, path);
        if (::fsync(fd.get()) != 0) throw ToolError(SystemError("cannot write", path));
        if (::close(fd.release()) != 0) throw ToolError(SystemError("cannot write", path));
        if (::rename(temp.c_str(), path.c_str()) != 0) throw ToolError(SystemError("cannot create", path));
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
}

}  // namespace calvorn::tool
