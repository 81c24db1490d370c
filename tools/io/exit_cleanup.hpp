// What a run must undo however it ends: the output's temporary file (it
// may hold decrypted plaintext) is removed, and a terminal whose echo was
// turned off for a password is restored. Normal exits do this through
// destructors; these handlers cover every signal whose default action ends
// the process. One output and one terminal at a time.
#pragma once

#include <termios.h>
#include <csignal>

namespace calvorn::tool {

// Installs the handlers (signals ignored at start stay ignored, as a
// command started with nohup or in the background expects). After the
// cleanup the signal is raised again, so the caller sees the tool end by it
// (exit status 128 + signal in the shell).
void InstallExitCleanup();

// Blocks those signals for its lifetime: creating a temporary and
// remembering its name, or renaming it and forgetting it, is one step for
// the handler; so is changing the terminal and remembering its settings.
class CleanupSignalsBlocked {
public:
    CleanupSignalsBlocked();
    ~CleanupSignalsBlocked();
    CleanupSignalsBlocked(const CleanupSignalsBlocked &) = delete;
    CleanupSignalsBlocked &operator=(const CleanupSignalsBlocked &) = delete;

private:
    sigset_t previous_;
};

// Call with the signals blocked. The name (relative to the open folder) is
// copied; names longer than NAME_MAX are never made.
void RememberTemp(int folder, const char *name);
void ForgetTemp();

// Call with the signals blocked: the settings to put back on `fd`.
void RememberTerminal(int fd, const termios &settings);
void ForgetTerminal();

}  // namespace calvorn::tool
