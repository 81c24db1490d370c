// Every input goes through InputStream: a file or standard input ("-"),
// read to its end whatever its size says. Small inputs are read whole with
// ReadWholeFile; large ones in pieces, or mapped (io/mapped_file.hpp).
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
    // A regular file whose size is known: files under /proc and some others
    // report 0 and still have content, so only a non-zero size counts.
    bool sized() const { return sized_; }
    std::uint64_t size() const { return size_; }  // when sized()
    const std::string &name() const { return name_; }
    int fd() const { return fd_.get(); }

private:
    Descriptor fd_;
    std::string name_;
    bool sized_ = false;
    std::uint64_t size_ = 0;
};

// "standard input" for "-", the path otherwise: names in messages.
std::string DisplayName(const std::string &path);

// "<name>: <size> bytes is too long; at most <maxBytes> bytes: <reason>".
std::string TooLong(const std::string &name, std::uint64_t size, std::uint64_t maxBytes, const std::string &reason);

// Reads the rest of `in` into a buffer, refusing more than maxBytes (before
// reading, when the size is known), saying `limitReason`. The buffer used on
// the way is wiped.
Bytes ReadRest(InputStream &in, std::uint64_t maxBytes, const std::string &limitReason);

// Reads the whole of `path` (keys, records, single blocks) the same way.
Bytes ReadWholeFile(const std::string &path, std::uint64_t maxBytes, const std::string &limitReason);

}  // namespace calvorn::tool
