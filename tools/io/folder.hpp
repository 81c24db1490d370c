// An output's folder, held open so that every step on the output's name
// (look, follow, create, link, rename) happens relative to the same folder,
// whatever is renamed meanwhile; and the rules the kernel's
// fs.protected_symlinks and fs.protected_regular apply in shared folders,
// applied here whatever those settings are.
#pragma once

#include "io/descriptor.hpp"

#include <sys/stat.h>
#include <string>

namespace calvorn::tool {

class Folder {
public:
    // Opens `path` as a folder (O_PATH: search permission is enough);
    // throws ToolError "cannot create <forMessage>: <reason>".
    Folder(const std::string &path, const std::string &forMessage);
    // A folder named relative to this one.
    Folder(const Folder &base, const std::string &path, const std::string &forMessage);

    int fd() const { return fd_.get(); }
    const std::string &path() const { return path_; }
    const struct stat &info() const { return info_; }

    // Sticky and writable by everyone, like /tmp.
    bool shared() const { return (info_.st_mode & S_ISVTX) && (info_.st_mode & S_IWOTH); }
    // In a shared folder, a link is followed and a file written only when
    // it belongs to the user or to the folder's owner.
    bool Trusts(const struct stat &entry) const;
    // The process's own /proc/PID/fd folder: its entries are our descriptors.
    bool OwnDescriptors() const;
    // Under /proc, whose links name open files rather than paths.
    bool OnProc() const;

private:
    void Describe(const std::string &forMessage);

    Descriptor fd_;
    std::string path_;
    struct stat info_ {};
};

// The folder part and the last part of a path ("." and the path for a plain name).
std::string DirName(const std::string &path);
std::string BaseName(const std::string &path);

}  // namespace calvorn::tool
