// A key record whose last byte is the last readable byte before an
// inaccessible page: a routine that reads past the record's end faults and
// ends the test process.
#pragma once

#include "calvorn.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace calvorn::test {

class GuardedRecord {
public:
    explicit GuardedRecord(const RSA_KeyRecord &content)
        : pageSize_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        void *base = mmap(nullptr, 2 * pageSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) throw std::runtime_error("mmap");
        base_ = static_cast<uint8_t *>(base);
        if (mprotect(base_ + pageSize_, pageSize_, PROT_NONE) != 0) throw std::runtime_error("mprotect");
        // The record's alignment (4) divides the page size and its size (1264).
        record_ = new (base_ + pageSize_ - sizeof(RSA_KeyRecord)) RSA_KeyRecord(content);
    }
    ~GuardedRecord() { munmap(base_, 2 * pageSize_); }
    GuardedRecord(const GuardedRecord &) = delete;
    GuardedRecord &operator=(const GuardedRecord &) = delete;

    RSA_KeyRecord &record() { return *record_; }

private:
    std::size_t pageSize_;
    uint8_t *base_ = nullptr;
    RSA_KeyRecord *record_ = nullptr;
};

}  // namespace calvorn::test
