// A readable page followed by an inaccessible one: bytes (or an object)
// placed so that they end at the boundary prove that a call reads no byte
// beyond them, and the inaccessible page itself proves that a call reads
// nothing at all (any read faults and ends the test process).
#pragma once

#include "bytes.hpp"
#include "calvorn.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <stdexcept>

namespace calvorn::test {

class GuardedPage {
public:
    GuardedPage() : pageSize_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        void *base = mmap(nullptr, 2 * pageSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) throw std::runtime_error("mmap");
        base_ = static_cast<uint8_t *>(base);
        if (mprotect(base_ + pageSize_, pageSize_, PROT_NONE) != 0) throw std::runtime_error("mprotect");
    }
    ~GuardedPage() { munmap(base_, 2 * pageSize_); }
    GuardedPage(const GuardedPage &) = delete;
    GuardedPage &operator=(const GuardedPage &) = delete;

    // Copies bytes so that their last byte is the last readable one.
    const uint8_t *PlaceAtEnd(const Bytes &bytes) {
        uint8_t *start = base_ + pageSize_ - bytes.size();
        std::memcpy(start, bytes.data(), bytes.size());
        return start;
    }
    // Copies an object there the same way; its alignment must divide its
    // size (and so the page size), as the key record's (4 and 1264) does.
    template <typename T>
    T &PlaceObjectAtEnd(const T &object) {
        static_assert(sizeof(T) % alignof(T) == 0, "the object ends at the boundary only if aligned there");
        return *new (base_ + pageSize_ - sizeof(T)) T(object);
    }
    // The first byte of the inaccessible page.
    const uint8_t *Unreadable() const { return base_ + pageSize_; }

private:
    std::size_t pageSize_;
    uint8_t *base_ = nullptr;
};

// A key record whose last byte is the last readable byte before an
// inaccessible page: a routine that reads past the record's end faults.
class GuardedRecord {
public:
    explicit GuardedRecord(const RSA_KeyRecord &content) : record_(page_.PlaceObjectAtEnd(content)) {}
    RSA_KeyRecord &record() { return record_; }

private:
    GuardedPage page_;
    RSA_KeyRecord &record_;
};

}  // namespace calvorn::test
