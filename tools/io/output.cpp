/*
 * Writes output either directly to a descriptor or into a temporary file that takes the target's
 * name at the end. Open walks the links and picks the way: target_ stays empty for direct writing,
 * while CreateTemp sets it. Write then fills fd_, and Commit closes it and, for a temporary, has
 * PutInPlace move it. Discard undoes what is left when Commit was not reached or failed. The
 * temporary's name changes only with the cleanup signals blocked, so the exit handler's record
 * matches the folder.
 */
#include "io/output.hpp"

#include "io/exit_cleanup.hpp"
#include "io/tool_error.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace calvorn::tool {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows when resolving a path

bool g_standardOutputUsed = false;

// The default reads errno at the moment of the call; where other calls come in between, the caller
// saves the number and passes it.
std::string SystemError(const std::string &what, const std::string &path, int error = errno) {
    return what + " " + path + ": " + std::strerror(error);
}

mode_t NewFileMode(bool secret) {
    if (secret) return 0600;
    // umask reports the old mask only by setting a new one, so it is put back at once. A mask of
    // 022 gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

bool SameInode(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Nine digits at most, so that std::stoi on the text cannot overflow an int.
bool IsNumber(const std::string &text) {
    return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos;
}

// A hidden name beside the target: ".<target>.XXXXXX".
std::string TempName(const std::string &target) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != sizeof random) {
        for (unsigned char &byte : random) byte = static_cast<unsigned char>(::rand());
    }
    std::string name = "." + target + ".";
    // sizeof counts the terminating zero, hence the - 1 and 62 letters: a byte of 200 gives 200 %
    // 62 = 14, the letter o. A name already taken does no harm, as both callers create it with
    // calls that fail on an existing name and then try another.
    for (unsigned char byte : random) name.push_back(letters[byte % (sizeof letters - 1)]);
    return name;
}

void WriteAll(int fd, const std::uint8_t *data, std::size_t len, const std::string &name) {
    if (fd == STDOUT_FILENO) g_standardOutputUsed = true;
    while (len > 0) {
        const ssize_t written = ::write(fd, data, len);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw OutputError(SystemError("cannot write", name));
        }
        data += written;
        len -= static_cast<std::size_t>(written);
    }
}

}  // namespace

Output::Output(const std::string &path, OutputKind kind) : kind_(kind), name_(path) {
    if (path.empty() || path == "-") {
        name_ = "standard output";
        fd_ = STDOUT_FILENO;
    } else {
        Open(path);
    }
    // Only direct writing can reach a terminal. The destructor does not run when its constructor
    // throws, so Discard closes the descriptor here.
    if (target_.empty() && (kind_.binary || kind_.secret) && ::isatty(fd_)) {
        Discard();
        throw ToolError(std::string("refusing to write ") + (kind_.secret ? "secret" : "binary") +
                        " data to a terminal; redirect it or name a file with --out");
    }
}

void Output::Open(const std::string &path) {
    std::string base = BaseName(path);
    if (base.empty() || base == "." || base == "..") throw ToolError(SystemError("cannot write", name_, EISDIR));
    folder_ = std::make_unique<Folder>(DirName(path), name_);
    bool throughLink = false;
    struct stat reached {};  // what the kernel reaches by the name given
    for (int hops = 0;; ++hops) {
        if (hops == kMaxLinks) throw ToolError(SystemError("cannot write", name_, ELOOP));
        // Our own descriptors (/dev/stdout, /dev/fd/N) are written through
        // a copy, so that they keep their offset and flags (>> appends).
        if (folder_->OwnDescriptors() && IsNumber(base)) {
            fd_ = ::fcntl(std::stoi(base), F_DUPFD_CLOEXEC, 3);
            if (fd_ < 0) throw ToolError(SystemError("cannot write", name_));
            ownsFd_ = true;
            return;
        }
        if (folder_->OnProc()) return OpenDirect(base, true);
        struct stat entry {};
        if (::fstatat(folder_->fd(), base.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) throw ToolError(SystemError("cannot create", name_));
            if (throughLink) throw ToolError("not writing through the dangling link " + name_);
            return CreateTemp(base, nullptr);
        }
        if (!folder_->Trusts(entry)) {
            throw ToolError("cannot write " + name_ + ": " + (S_ISLNK(entry.st_mode) ? "a link" : "a file") +
                            " of another user in the shared folder " + folder_->path() +
                            " (sticky and writable by everyone) is not " +
                            (S_ISLNK(entry.st_mode) ? "followed" : "written"));
        }
        if (S_ISLNK(entry.st_mode)) {
            if (!throughLink) {
                // The kernel follows the name too: its own protections apply,
                // and what it reaches is what the links below must reach.
                Descriptor kernel(::openat(folder_->fd(), base.c_str(), O_PATH | O_CLOEXEC));
                if (kernel.get() < 0 && errno == ENOENT)
                    throw ToolError("not writing through the dangling link " + name_);
                if (kernel.get() < 0 || ::fstat(kernel.get(), &reached) != 0)
                    throw ToolError(SystemError("cannot write", name_));
                throughLink = true;
            }
            char link[PATH_MAX];
            const ssize_t len = ::readlinkat(folder_->fd(), base.c_str(), link, sizeof link - 1);
            if (len <= 0) throw ToolError(SystemError("cannot follow", name_, len == 0 ? ENOENT : errno));
            const std::string next(link, static_cast<std::size_t>(len));
            base = BaseName(next);
            if (base.empty() || base == "." || base == "..")
                throw ToolError(SystemError("cannot write", name_, EISDIR));
            // The new folder is opened relative to the old one, which the assignment releases only
            // afterwards. A link reading "../b/c" leads to folder "../b" and base "c".
            folder_ = std::make_unique<Folder>(*folder_, DirName(next), name_);
            continue;
        }
        // The walk and the kernel's own lookup happen at different times; a link changed in
        // between could lead them to different files.
        if (throughLink && !SameInode(entry, reached)) {
            throw ToolError("cannot write " + name_ + ": its links changed while they were followed");
        }
        if (S_ISDIR(entry.st_mode)) throw ToolError(SystemError("cannot write", name_, EISDIR));
        if (!S_ISREG(entry.st_mode)) return OpenDirect(base, false);
        if (kind_.noClobber && !kind_.force) throw ToolError(name_ + " exists; give --force to replace it");
        CheckWritable(base, entry);
        return CreateTemp(base, &entry);
    }
}

void Output::OpenDirect(const std::string &base, bool followLinks) {
    // target_ stays empty, which tells Commit that closing is all there is to do. Outside /proc,
    // O_NOFOLLOW refuses a link put in the name's place since Open looked at it.
    fd_ = ::openat(folder_->fd(), base.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW));
    if (fd_ < 0) throw ToolError(SystemError("cannot write", name_));
    ownsFd_ = true;
}

// The same question the system answers for a write in place.
void Output::CheckWritable(const std::string &base, const struct stat &entry) {
    // Nothing is truncated or written: the open only proves the permission. O_NONBLOCK keeps it
    // from waiting for a reader should a FIFO have taken the name.
    Descriptor probe(::openat(folder_->fd(), base.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
    struct stat now {};
    if (probe.get() < 0 || ::fstat(probe.get(), &now) != 0) throw ToolError(SystemError("cannot write", name_));
    if (!SameInode(now, entry)) throw ToolError("cannot write " + name_ + ": it was replaced while it was opened");
}

void Output::CreateTemp(const std::string &base, const struct stat *existing) {
    target_ = base;
    // A nameless file is named at the end through /proc/self/fd: without
    // /proc it could not be, so it gets a name from the start.
    const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    // O_TMPFILE makes a file without a name in the folder. It starts at 0600 and gets its final
    // mode from fchmod below, before any data is written.
    fd_ = procMounted ? ::openat(folder_->fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
    nameless_ = fd_ >= 0;
    // These errors can mean that the kernel or file system lacks O_TMPFILE; others, such as
    // EACCES, go straight to the message below.
    if (!nameless_ && (!procMounted || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // No O_TMPFILE here: a hidden name from the start.
        CleanupSignalsBlocked blocked;
        for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
            temp_ = TempName(base);
            fd_ = ::openat(folder_->fd(), temp_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ >= 0)
            RememberTemp(folder_->fd(), temp_.c_str());
        else
            temp_.clear();
    }
    if (fd_ < 0) {
        const int error = errno;
        target_.clear();
        std::string why = SystemError("cannot create", name_, error);
        if (existing && (error == EACCES || error == EPERM || error == EROFS)) {
            why += " (an existing file is replaced by a new one in its folder " + folder_->path() +
                   ", which must be writable; '--out -' with '>" + name_ + "' writes it in place)";
        }
        throw ToolError(why);
    }
    ownsFd_ = true;
    // fchmod is not subject to the umask, so NewFileMode applies it. An existing 0640 stays 0640
    // for public output and becomes 0640 & 0700 = 0600 for a secret; set-user-ID, set-group-ID and
    // sticky bits are dropped.
    mode_t mode = NewFileMode(kind_.secret);
    if (existing) {
        // A secret never becomes readable by others, whatever the old mode,
        // and never belongs to anyone but the user who runs the tool.
        mode = static_cast<mode_t>(existing->st_mode & (kind_.secret ? 0700 : 0777));
        if (!kind_.secret && ::geteuid() == 0 && ::fchown(fd_, existing->st_uid, existing->st_gid) != 0) {
            // Root keeps the old owner where the file system allows it.
        }
    }
    if (::fchmod(fd_, mode) != 0) {
        const int error = errno;
        Discard();
        throw ToolError(SystemError("cannot set the mode of", name_, error));
    }
}

Output::~Output() {
    Discard();
}

// Can run repeatedly: the fields it clears make a second call, or the destructor after a
// successful Commit, do nothing. A file still nameless needs no unlink, since closing its
// descriptor frees it.
void Output::Discard() noexcept {
    if (ownsFd_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ownsFd_ = false;
    if (!temp_.empty()) {
        CleanupSignalsBlocked blocked;
        ::unlinkat(folder_->fd(), temp_.c_str(), 0);
        ForgetTemp();
        temp_.clear();
    }
}

void Output::Write(const std::uint8_t *data, std::size_t len) {
    WriteAll(fd_, data, len, name_);
}

// A nameless file gets its hidden name only now, so that a run stopped
// any earlier leaves nothing behind.
void Output::NameTemp() {
    // Linking through this path with AT_SYMLINK_FOLLOW names the open file itself, so fd_ must
    // still be open: Commit calls this before closing.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    CleanupSignalsBlocked blocked;
    for (int attempt = 0; temp_.empty() && attempt < 100; ++attempt) {
        const std::string name = TempName(target_);
        if (::linkat(AT_FDCWD, self.c_str(), folder_->fd(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temp_ = name;
            RememberTemp(folder_->fd(), temp_.c_str());
        } else if (errno != EEXIST) {
            throw ToolError(SystemError("cannot create", name_));
        }
    }
    if (temp_.empty()) throw ToolError(SystemError("cannot create", name_, EEXIST));
}

// Without --force an existing target is never replaced, also one that
// appeared while the output was written: renameat2(RENAME_NOREPLACE), or
// where the file system lacks it a hard link, which fails on an existing name.
void Output::PutInPlace() {
    CleanupSignalsBlocked blocked;
    const int folder = folder_->fd();
    int status = 0;
    if (kind_.noClobber && !kind_.force) {
        status = ::renameat2(folder, temp_.c_str(), folder, target_.c_str(), RENAME_NOREPLACE);
        if (status != 0 && (errno == EINVAL || errno == ENOSYS)) {
            status = ::linkat(folder, temp_.c_str(), folder, target_.c_str(), 0);
            // The link leaves the file with two names, and removing the hidden one completes the
            // move.
            if (status == 0) ::unlinkat(folder, temp_.c_str(), 0);
        }
        if (status != 0 && errno == EEXIST) throw ToolError(name_ + " exists; give --force to replace it");
    } else {
        status = ::renameat(folder, temp_.c_str(), folder, target_.c_str());
    }
    // On failure temp_ stays set, so Discard still removes the hidden file.
    if (status != 0) throw ToolError(SystemError("cannot create", name_));
    ForgetTemp();
    temp_.clear();
}

void Output::Commit() {
    if (target_.empty()) {
        // close can report a write error that was delayed. On Linux the descriptor is gone even
        // then, so ownsFd_ is cleared to keep Discard from closing a number that may have been
        // reused. Borrowed standard output is left open for FinishStandardOutput.
        if (ownsFd_ && ::close(fd_) != 0) {
            ownsFd_ = false;
            throw ToolError(SystemError("cannot write", name_));
        }
        ownsFd_ = false;
        return;
    }
    // No fsync, as file copies do: it would cost more than the encryption.
    if (nameless_) NameTemp();
    // The fields are cleared before the close for the same reason, and the close comes before the
    // rename so that a late write error leaves the old target in place.
    const int fd = fd_;
    fd_ = -1;
    ownsFd_ = false;
    if (::close(fd) != 0) throw ToolError(SystemError("cannot write", name_));
    PutInPlace();
}

void WriteWholeFile(const std::string &path, const std::uint8_t *data, std::size_t len, OutputKind kind) {
    Output output(path, kind);
    output.Write(data, len);
    output.Commit();
}

void PrintText(const std::string &text) {
    WriteAll(STDOUT_FILENO, reinterpret_cast<const std::uint8_t *>(text.data()), text.size(), "standard output");
}

void HoldStandardDescriptors() {
    // Ascending order matters: open returns the lowest free number, so with 0 and 1 both closed, 0
    // must be filled before 1.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            ::open("/dev/null", O_PATH);  // takes the lowest free number: fd
    }
}

bool FinishStandardOutput() {
    // Tested left to right: unused output is not closed at all, and EBADF means there was no open
    // descriptor left to check.
    if (!g_standardOutputUsed || ::close(STDOUT_FILENO) == 0 || errno == EBADF) return true;
    std::fprintf(stderr, "calvorn: %s\n", SystemError("cannot write", "standard output").c_str());
    return false;
}

}  // namespace calvorn::tool
