// Inputs of any size: a stream read in pieces (aes, crc16), or a whole
// message in one contiguous buffer for the one-shot digest exports, which a
// regular file gets through a read-only mapping rather than a copy.
#pragma once

#include "io/bytes.hpp"
#include "io/descriptor.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace calvorn::tool {

class InputStream {
public:
    explicit InputStream(const std::string &path);  // "-": standard input
    // Fills `len` bytes unless the input ends first; returns how many.
    std::size_t Read(std::uint8_t *data, std::size_t len);
    bool regular() const { return regular_; }
    std::uint64_t size() const { return size_; }  // of a regular file
    const std::string &name() const { return name_; }
    int fd() const { return fd_.get(); }

private:
    Descriptor fd_;
    std::string name_;
    bool regular_ = false;
    std::uint64_t size_ = 0;
};

// Reads the rest of `in` into a buffer, refusing (before reading, for a
// regular file) more than maxBytes, saying `limitReason`. The buffer used on
// the way is wiped.
Bytes ReadRest(InputStream &in, std::uint64_t maxBytes, const std::string &limitReason);

class WholeInput {
public:
    // Refuses inputs above maxBytes, saying `limitReason`.
    WholeInput(const std::string &path, std::uint64_t maxBytes, const std::string &limitReason);
    ~WholeInput();
    WholeInput(const WholeInput &) = delete;
    WholeInput &operator=(const WholeInput &) = delete;

    const std::uint8_t *data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    void *mapping_ = nullptr;
    Bytes copy_;
    const std::uint8_t *data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace calvorn::tool
