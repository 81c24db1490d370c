#include "io/mapped_file.hpp"

#include "io/tool_error.hpp"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace calvorn::tool {
namespace {

// Read by the handler only.
std::uint8_t *volatile g_begin = nullptr;
std::uint8_t *volatile g_end = nullptr;
volatile std::sig_atomic_t g_shrank = 0;
struct sigaction g_previous {};

// A fault inside the mapping: zero pages replace the rest of it, and the
// read goes on. Any other fault goes to the handler before ours, which sees
// it when the faulting instruction runs again.
void OnBusError(int, siginfo_t *info, void *) {
    auto *address = static_cast<std::uint8_t *>(info->si_addr);
    if (address >= g_begin && address < g_end) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        auto *from = reinterpret_cast<std::uint8_t *>(reinterpret_cast<std::uintptr_t>(address) & ~(page - 1));
        if (::mmap(from, static_cast<std::size_t>(g_end - from), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                   0) != MAP_FAILED) {
            g_shrank = 1;
            return;
        }
    }
    ::sigaction(SIGBUS, &g_previous, nullptr);
}

}  // namespace

MappedFile::MappedFile(InputStream &in) : in_(in) {
    if (!in.sized()) return;
    size_ = static_cast<std::size_t>(in.size());
    // Private and read-only: the file is never changed.
    void *mapping = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, in.fd(), 0);
    if (mapping == MAP_FAILED) {
        size_ = 0;
        return;
    }
    ::madvise(mapping, size_, MADV_SEQUENTIAL);
    data_ = static_cast<const std::uint8_t *>(mapping);
    g_begin = static_cast<std::uint8_t *>(mapping);
    g_end = g_begin + size_;
    g_shrank = 0;
    struct sigaction guard {};
    guard.sa_sigaction = OnBusError;
    guard.sa_flags = SA_SIGINFO;
    sigemptyset(&guard.sa_mask);
    ::sigaction(SIGBUS, &guard, &g_previous);
}

MappedFile::~MappedFile() {
    if (!data_) return;
    ::sigaction(SIGBUS, &g_previous, nullptr);
    g_begin = g_end = nullptr;
    ::munmap(const_cast<std::uint8_t *>(data_), size_);
}

void MappedFile::Finish() {
    struct stat now {};
    if (::fstat(in_.fd(), &now) != 0) throw ToolError("cannot read " + in_.name() + ": " + std::strerror(errno));
    if (g_shrank || static_cast<std::uint64_t>(now.st_size) != in_.size()) {
        throw ToolError(in_.name() + ": changed from " + std::to_string(in_.size()) + " to " +
                        std::to_string(now.st_size) + " bytes while it was read; no result");
    }
}

}  // namespace calvorn::tool
