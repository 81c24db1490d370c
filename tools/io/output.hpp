// Outputs the way file-copying tools write them: a regular file (new, or
// existing and writable) is written to a temporary file in its folder and
// renamed into place only when complete, keeping an existing file's mode;
// symbolic links are followed; anything else (a device, a FIFO, a terminal,
// standard output, /dev/stdout, /dev/fd/N) is written directly and never
// replaced. "-" or an empty name is standard output.
#pragma once

#include "io/bytes.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace calvorn::tool {

struct OutputKind {
    bool secret;      // keys, records, decrypted data: new files 0600, never to a terminal
    bool binary;      // never to a terminal
    bool noClobber;   // an existing regular file is kept unless `force`
    bool force;
};

constexpr OutputKind kPublicBinary{false, true, false, false};
constexpr OutputKind kPublicText{false, false, false, false};
constexpr OutputKind kSecretData{true, true, false, false};

// A key file: secret, kept when it exists unless --force.
constexpr OutputKind KeyFile(bool binary, bool force) { return {true, binary, true, force}; }

class Output {
public:
    // Opens the target; refuses (ToolError) what may not be written, with
    // the system's reason.
    Output(const std::string &path, OutputKind kind);
    // Without Commit the temporary file is removed: a failure leaves the
    // target as it was.
    ~Output();
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    void Write(const std::uint8_t *data, std::size_t len);
    // Closes and renames the temporary into place.
    void Commit();

    const std::string &name() const { return name_; }

private:
    void OpenDescriptorOrPath(const std::string &dir, const std::string &base, const std::string &path);
    void OpenDirect(const std::string &path);
    void OpenReplacement(const std::string &target, bool exists, unsigned mode, unsigned uid, unsigned gid);
    void Discard() noexcept;

    OutputKind kind_;
    std::string name_;    // for messages
    std::string target_;  // the regular file renamed into place ("" when direct)
    std::string temp_;
    int fd_ = -1;
    bool ownsFd_ = false;
};

void WriteWholeFile(const std::string &path, const std::uint8_t *data, std::size_t len, OutputKind kind);
inline void WriteWholeFile(const std::string &path, const Bytes &data, OutputKind kind) {
    WriteWholeFile(path, data.data(), data.size(), kind);
}

}  // namespace calvorn::tool
