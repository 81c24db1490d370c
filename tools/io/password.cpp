/*
 * Reads a password from the first line of a file or from the controlling terminal, and returns its
 * bytes without a line ending. The terminal path opens /dev/tty itself, so it works with standard
 * input redirected, and hides the typing through EchoOff, whose scope ends before the descriptor
 * is closed. Either path can return an empty password.
 */
#include "io/password.hpp"

#include "io/exit_cleanup.hpp"
#include "io/input.hpp"
#include "io/tool_error.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>

namespace calvorn::tool {
namespace {

void StripLineEnd(Bytes &line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
}

// Turns echo off for its lifetime and restores the terminal on every path,
// a signal's included (io/exit_cleanup.hpp).
class EchoOff {
public:
    explicit EchoOff(int fd) : fd_(fd) {
        if (::tcgetattr(fd_, &saved_) != 0) throw ToolError("cannot read the terminal settings");
        termios quiet = saved_;
        // In canonical mode ECHONL would echo the newline even with ECHO off, so both are cleared;
        // ReadPasswordFromTerminal writes that newline itself.
        quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
        quiet.c_lflag |= ICANON;
        CleanupSignalsBlocked blocked;
        // Recorded before echo goes off and with the signals blocked, so no cleanup signal can
        // fall between the two steps.
        RememberTerminal(fd_, saved_);
        if (::tcsetattr(fd_, TCSAFLUSH, &quiet) != 0) {
            // A constructor that throws gets no destructor call, so the record is undone here.
            ForgetTerminal();
            throw ToolError("cannot turn terminal echo off");
        }
    }
    ~EchoOff() {
        CleanupSignalsBlocked blocked;
        ::tcsetattr(fd_, TCSAFLUSH, &saved_);
        ForgetTerminal();
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    int fd_;
    termios saved_{};
};

}  // namespace

Bytes ReadPasswordFile(const std::string &path) {
    Bytes content = ReadWholeFile(path, 4096, "a password file holds one line");
    Bytes line;
    for (std::uint8_t byte : content) {
        // For "secret\r\nnote" the loop stops with "secret\r", and StripLineEnd then removes the
        // \r.
        if (byte == '\n') break;
        line.push_back(byte);
    }
    StripLineEnd(line);
    return line;
}

Bytes ReadPasswordFromTerminal(const std::string &prompt) {
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        throw ToolError(
            "the key is encrypted and there is no terminal to ask for its password; "
            "give --password-file FILE");
    }
    Bytes line;
    try {
        if (::write(fd, prompt.data(), prompt.size()) < 0) throw ToolError("cannot write to the terminal");
        {
            EchoOff quiet(fd);
            std::uint8_t byte = 0;
            for (;;) {
                ssize_t got = ::read(fd, &byte, 1);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0 || byte == '\n') break;
                line.push_back(byte);
            }
        }
        if (::write(fd, "\n", 1) < 0) {
            // The password has been read; a missing newline on the terminal does not matter.
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    StripLineEnd(line);
    return line;
}

}  // namespace calvorn::tool
