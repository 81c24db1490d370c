// A sized regular file mapped read-only, for the one-shot digest exports.
// A file truncated by another process while it is read would end the tool
// with SIGBUS: the pages past the new end read as zeros instead, and
// Finish() reports the change as an error.
#pragma once

#include "io/input.hpp"

#include <csignal>
#include <cstddef>
#include <cstdint>

namespace calvorn::tool {

class MappedFile {
public:
    // Maps in.size() bytes; false from mapped() when the file system cannot
    // map the file (read it as a stream then). One mapping at a time.
    explicit MappedFile(InputStream &in);
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    bool mapped() const { return data_ != nullptr; }
    const std::uint8_t *data() const { return data_; }
    std::size_t size() const { return size_; }

    // Throws ToolError when the file's size changed while it was read.
    void Finish();

private:
    InputStream &in_;
    const std::uint8_t *data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace calvorn::tool
