/*
 * Opens an output's folder once and keeps its descriptor and stat data, from which the sharing,
 * ownership and /proc questions are answered. A link's target folder is opened relative to the
 * previous Folder, and DirName and BaseName supply the two halves of a path.
 */
#include "io/folder.hpp"

#include "io/tool_error.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace calvorn::tool {
namespace {

int OpenFolder(int base, const std::string &path, const std::string &forMessage) {
    const int fd = ::openat(base, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw ToolError("cannot create " + forMessage + ": " + std::strerror(errno));
    return fd;
}

}  // namespace

Folder::Folder(const std::string &path, const std::string &forMessage)
    : fd_(OpenFolder(AT_FDCWD, path, forMessage)), path_(path) {
    Describe(forMessage);
}

// openat ignores the base for an absolute path, and path_ follows suit: from "out", "sub" becomes
// "out/sub", while "/x" stays "/x" and "." keeps "out".
Folder::Folder(const Folder &base, const std::string &path, const std::string &forMessage)
    : fd_(OpenFolder(base.fd(), path, forMessage)),
      path_(path == "."                           ? base.path_
            : path[0] == '/' || base.path_ == "." ? path
                                                  : base.path_ + "/" + path) {
    Describe(forMessage);
}

void Folder::Describe(const std::string &forMessage) {
    if (::fstat(fd_.get(), &info_) != 0) throw ToolError("cannot create " + forMessage + ": " + std::strerror(errno));
}

bool Folder::Trusts(const struct stat &entry) const {
    return !shared() || entry.st_uid == ::geteuid() || entry.st_uid == info_.st_uid;
}

bool Folder::OwnDescriptors() const {
    struct stat own {};
    // Device and inode together identify the folder whatever path led to it; a failed stat counts
    // as no.
    return ::stat("/proc/self/fd", &own) == 0 && own.st_dev == info_.st_dev && own.st_ino == info_.st_ino;
}

bool Folder::OnProc() const {
    struct statfs system {};
    return ::fstatfs(fd_.get(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

std::string DirName(const std::string &path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // The root slash is kept: "/x" gives "/", where cutting at the slash would leave nothing.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string &path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace calvorn::tool
