#include "io/output.hpp"

#include "cli/tool_error.hpp"
#include "io/temp_cleanup.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calvorn::tool {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows when resolving a path

std::string SystemError(const std::string &what, const std::string &path, int error = errno) {
    return what + " " + path + ": " + std::strerror(error);
}

std::string DirName(const std::string &path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string &path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RealDir(const std::string &dir, const std::string &forMessage) {
    char resolved[PATH_MAX];
    if (!::realpath(dir.c_str(), resolved)) throw ToolError(SystemError("cannot create", forMessage));
    return resolved;
}

bool UnderProc(const std::string &dir) { return dir == "/proc" || dir.compare(0, 6, "/proc/") == 0; }

mode_t NewFileMode(bool secret) {
    if (secret) return 0600;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

Output::Output(const std::string &path, OutputKind kind) : kind_(kind), name_(path) {
    if (path.empty() || path == "-") {
        name_ = "standard output";
        fd_ = STDOUT_FILENO;
    } else {
        // Follow the links by hand: the temporary must live beside the
        // final file, and a name under /proc (/dev/stdout, /dev/fd/N) is an
        // open descriptor, written directly.
        std::string current = path;
        for (int hops = 0;; ++hops) {
            if (hops == kMaxLinks) throw ToolError(SystemError("cannot create", path, ELOOP));
            const std::string dir = RealDir(DirName(current), path);
            if (UnderProc(dir)) {
                OpenDescriptorOrPath(dir, BaseName(current), path);
                break;
            }
            current = (dir == "/" ? "" : dir) + "/" + BaseName(current);
            struct stat info {};
            if (::lstat(current.c_str(), &info) != 0) {
                if (errno != ENOENT) throw ToolError(SystemError("cannot create", path));
                OpenReplacement(current, false, 0, 0, 0);
                break;
            }
            if (S_ISLNK(info.st_mode)) {
                char link[PATH_MAX];
                const ssize_t len = ::readlink(current.c_str(), link, sizeof link - 1);
                if (len < 0) throw ToolError(SystemError("cannot follow", path));
                link[len] = '\0';
                current = link[0] == '/' ? std::string(link) : DirName(current) + "/" + link;
                continue;
            }
            if (S_ISDIR(info.st_mode)) throw ToolError(SystemError("cannot write", path, EISDIR));
            if (S_ISREG(info.st_mode)) {
                OpenReplacement(current, true, info.st_mode & 07777, info.st_uid, info.st_gid);
            } else {
                OpenDirect(current);
            }
            break;
        }
    }
    if (target_.empty() && (kind_.binary || kind_.secret) && ::isatty(fd_)) {
        Discard();
        throw ToolError(std::string("refusing to write ") + (kind_.secret ? "secret" : "binary") +
                        " data to a terminal; redirect it or name a file with --out");
    }
}

// One of our own descriptors (/dev/stdout, /dev/fd/N) is written through a
// copy of it, so that it keeps its offset and flags (>> appends); opening
// the name again would start a new file position.
void Output::OpenDescriptorOrPath(const std::string &dir, const std::string &base, const std::string &path) {
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd";
    if (dir == own && !base.empty() && base.find_first_not_of("0123456789") == std::string::npos) {
        fd_ = ::fcntl(std::stoi(base), F_DUPFD_CLOEXEC, 3);
        if (fd_ < 0) throw ToolError(SystemError("cannot write", name_));
        ownsFd_ = true;
        return;
    }
    OpenDirect(path);
}

void Output::OpenDirect(const std::string &path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) throw ToolError(SystemError("cannot write", name_));
    ownsFd_ = true;
}

void Output::OpenReplacement(const std::string &target, bool exists, unsigned mode, unsigned uid, unsigned gid) {
    if (exists) {
        if (kind_.noClobber && !kind_.force) {
            throw ToolError(name_ + " exists; give --force to replace it");
        }
        // The same question the system answers for an in-place write.
        const int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (probe < 0) throw ToolError(SystemError("cannot write", name_));
        ::close(probe);
    }
    std::string temp = DirName(target) + "/." + BaseName(target) + ".XXXXXX";
    {
        CleanupSignalsBlocked blocked;
        fd_ = ::mkstemp(&temp[0]);  // created 0600
        if (fd_ < 0) throw ToolError(SystemError("cannot create", name_));
        if (!RememberTemp(temp.c_str())) {
            ::close(fd_);
            ::unlink(temp.c_str());
            fd_ = -1;
            throw ToolError(SystemError("cannot create", name_, ENAMETOOLONG));
        }
    }
    ownsFd_ = true;
    temp_ = temp;
    target_ = target;
    // A secret never becomes readable by others, whatever the old mode.
    const mode_t wanted = exists ? static_cast<mode_t>(kind_.secret ? mode & 0700 : mode) : NewFileMode(kind_.secret);
    if (exists && ::fchown(fd_, uid, gid) != 0) {
        // Only root can keep another owner; anyone else's new file is their
        // own, as a copy would be.
    }
    if (::fchmod(fd_, wanted) != 0) {
        const int error = errno;
        Discard();
        throw ToolError(SystemError("cannot set the mode of", name_, error));
    }
}

Output::~Output() { Discard(); }

void Output::Discard() noexcept {
    if (ownsFd_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ownsFd_ = false;
    if (!temp_.empty()) {
        CleanupSignalsBlocked blocked;
        ::unlink(temp_.c_str());
        ForgetTemp();
        temp_.clear();
    }
}

void Output::Write(const std::uint8_t *data, std::size_t len) {
    while (len > 0) {
        const ssize_t written = ::write(fd_, data, len);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw ToolError(SystemError("cannot write", name_));
        }
        data += written;
        len -= static_cast<std::size_t>(written);
    }
}

void Output::Commit() {
    if (temp_.empty()) {
        if (ownsFd_ && ::close(fd_) != 0) {
            ownsFd_ = false;
            throw ToolError(SystemError("cannot write", name_));
        }
        ownsFd_ = false;
        return;
    }
    // No fsync, as file copies do: it would cost more than the encryption.
    const int fd = fd_;
    fd_ = -1;
    ownsFd_ = false;
    if (::close(fd) != 0) throw ToolError(SystemError("cannot write", name_));
    CleanupSignalsBlocked blocked;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) throw ToolError(SystemError("cannot create", name_));
    ForgetTemp();
    temp_.clear();
}

void WriteWholeFile(const std::string &path, const std::uint8_t *data, std::size_t len, OutputKind kind) {
    Output output(path, kind);
    output.Write(data, len);
    output.Commit();
}

}  // namespace calvorn::tool
