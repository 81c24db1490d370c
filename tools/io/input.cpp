#include "io/input.hpp"

#include "cli/tool_error.hpp"
#include "io/files.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace calvorn::tool {
namespace {

int OpenInput(const std::string &path) {
    if (path == "-") return STDIN_FILENO;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ToolError("cannot open " + path + ": " + std::strerror(errno));
    return fd;
}

std::string TooLong(const std::string &name, std::uint64_t size, std::uint64_t maxBytes, const std::string &reason) {
    return name + ": " + std::to_string(size) + " bytes is too long; at most " + std::to_string(maxBytes) +
           " bytes: " + reason;
}

}  // namespace

InputStream::InputStream(const std::string &path) : fd_(OpenInput(path)), name_(DisplayName(path)) {
    struct stat info {};
    if (::fstat(fd_.get(), &info) != 0) throw ToolError("cannot read " + name_ + ": " + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) throw ToolError(name_ + ": is a directory");
    regular_ = S_ISREG(info.st_mode);
    size_ = regular_ ? static_cast<std::uint64_t>(info.st_size) : 0;
}

std::size_t InputStream::Read(std::uint8_t *data, std::size_t len) {
    std::size_t got = 0;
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
    if (in.regular() && in.size() > maxBytes) throw ToolError(TooLong(in.name(), in.size(), maxBytes, limitReason));
    Bytes data;
    if (in.regular()) data.reserve(static_cast<std::size_t>(in.size()));
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t got = in.Read(chunk, sizeof chunk);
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

WholeInput::WholeInput(const std::string &path, std::uint64_t maxBytes, const std::string &limitReason) {
    InputStream in(path);
    if (in.regular()) {
        if (in.size() > maxBytes) throw ToolError(TooLong(in.name(), in.size(), maxBytes, limitReason));
        size_ = static_cast<std::size_t>(in.size());
        if (size_ == 0) return;
        // Private and read-only: the file is never changed. A file truncated
        // by another process meanwhile ends the tool with SIGBUS, as any
        // mapped input would.
        void *mapping = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, in.fd(), 0);
        if (mapping == MAP_FAILED) throw ToolError("cannot map " + in.name() + ": " + std::strerror(errno));
        ::madvise(mapping, size_, MADV_SEQUENTIAL);
        mapping_ = mapping;
        data_ = static_cast<const std::uint8_t *>(mapping);
        return;
    }
    // A pipe or a terminal: read into a buffer that grows as it fills.
    copy_ = ReadRest(in, maxBytes, limitReason);
    data_ = copy_.data();
    size_ = copy_.size();
}

WholeInput::~WholeInput() {
    if (mapping_) ::munmap(mapping_, size_);
}

}  // namespace calvorn::tool
