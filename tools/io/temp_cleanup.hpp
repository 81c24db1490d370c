// Removes the output's temporary file when the tool is stopped by SIGINT,
// SIGTERM, SIGHUP or SIGPIPE: the temporary may hold decrypted plaintext.
// The tool writes one output at a time, so one name is remembered.
#pragma once

namespace calvorn::tool {

// Installs the handlers (signals ignored at start stay ignored, as a
// command started with nohup or in the background expects). After the
// cleanup the signal is raised again, so the caller sees the tool end by it
// (exit status 128 + signal in the shell).
void InstallTempCleanup();

// Blocks the four signals for its lifetime: creating a temporary and
// remembering its name, or renaming it and forgetting it, is one step for
// the handler.
class CleanupSignalsBlocked {
public:
    CleanupSignalsBlocked();
    ~CleanupSignalsBlocked();
    CleanupSignalsBlocked(const CleanupSignalsBlocked &) = delete;
    CleanupSignalsBlocked &operator=(const CleanupSignalsBlocked &) = delete;
};

// Call with the signals blocked. The path is copied; false when it is too long.
bool RememberTemp(const char *path);
void ForgetTemp();

}  // namespace calvorn::tool
