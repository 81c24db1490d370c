// Every output goes through Output, text on standard output included.
//
// A regular file (new, or existing and writable) is written to a new file
// in its folder (nameless while it fills, where the file system allows) and
// renamed into place only when complete: a failure or a signal leaves the
// target as it was. Replacing gives the name a new file: other hard links
// keep the old content, the old mode is kept (owner-only for secrets), and
// the new file belongs to the user who runs the tool, except that root
// keeps the old owner of a public output. A folder that may not be written
// refuses the replacement: the old file is never half-written in place.
//
// Links are followed by their own name, each relative to its open folder.
// In a shared folder (sticky and writable by everyone) a link is followed,
// and an existing file written, only when it belongs to the user or the
// folder's owner; a link to nothing is refused, as cp refuses it. Anything
// else (a device, a FIFO, a terminal, standard output, /dev/stdout,
// /dev/fd/N) is written directly and never replaced. "-" or an empty name
// is standard output.
#pragma once

#include "io/bytes.hpp"
#include "io/folder.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace calvorn::tool {

struct OutputKind {
    bool secret;     // keys, records, decrypted data: new files 0600, never to a terminal
    bool binary;     // never to a terminal
    bool noClobber;  // an existing file is kept unless `force`: checked first, and again atomically at the end
    bool force;
};

constexpr OutputKind kPublicBinary{false, true, false, false};
constexpr OutputKind kPublicText{false, false, false, false};
constexpr OutputKind kSecretData{true, true, false, false};

// A key file: secret, kept when it exists unless --force.
constexpr OutputKind KeyFile(bool binary, bool force) {
    return {true, binary, true, force};
}

class Output {
public:
    // Opens the target; refuses (ToolError) what may not be written, with
    // the system's reason.
    Output(const std::string &path, OutputKind kind);
    // Without Commit nothing reaches the target.
    ~Output();
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    void Write(const std::uint8_t *data, std::size_t len);
    // Closes the file and puts it in place, with the system's reason on failure.
    void Commit();

    const std::string &name() const { return name_; }

private:
    void Open(const std::string &path);
    void OpenDirect(const std::string &base, bool followLinks);
    void CheckWritable(const std::string &base, const struct stat &entry);
    void CreateTemp(const std::string &base, const struct stat *existing);
    void NameTemp();
    void PutInPlace();
    void Discard() noexcept;

    OutputKind kind_;
    std::string name_;  // for messages
    std::unique_ptr<Folder> folder_;
    std::string target_;  // the regular file's name in folder_ ("" when written directly)
    std::string temp_;    // the new file's hidden name in folder_, once it has one
    int fd_ = -1;
    bool ownsFd_ = false;
    bool nameless_ = false;  // made with O_TMPFILE
};

void WriteWholeFile(const std::string &path, const std::uint8_t *data, std::size_t len, OutputKind kind);
inline void WriteWholeFile(const std::string &path, const Bytes &data, OutputKind kind) {
    WriteWholeFile(path, data.data(), data.size(), kind);
}

// Text on standard output, through the same checked writes.
void PrintText(const std::string &text);
// At exit, like coreutils' close_stdout: once anything was written,
// standard output must close cleanly. Returns false (after saying why on
// standard error) when it does not.
bool FinishStandardOutput();

// At start: a standard descriptor that is closed is held by a descriptor
// that cannot be read or written, so that writes to a closed standard
// output fail (EBADF) and no file opened later takes its number.
void HoldStandardDescriptors();

}  // namespace calvorn::tool
