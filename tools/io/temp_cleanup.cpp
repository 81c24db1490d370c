/*
 * Deletes the remembered temporary file when one of four signals ends the process, then lets the
 * signal take its default effect. Normal code and the handler share g_temp and g_haveTemp, so
 * callers change them inside a CleanupSignalsBlocked scope.
 */
#include "io/temp_cleanup.hpp"

#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace calvorn::tool {
namespace {

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Only async-signal-safe calls touch these from the handler.
char g_temp[PATH_MAX];
volatile std::sig_atomic_t g_haveTemp = 0;

sigset_t CleanupSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals) sigaddset(&set, signal);
    return set;
}

void OnSignal(int signal) {
    if (g_haveTemp) ::unlink(g_temp);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // The signal stays blocked while its handler runs, so without the unblocking raise would only
    // leave it pending.
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, signal);
    ::sigprocmask(SIG_UNBLOCK, &self, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // only if the default action did not end the process
}

}  // namespace

void InstallTempCleanup() {
    for (int signal : kSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction handler {};
        handler.sa_handler = OnSignal;
        // Masking the whole set keeps a second cleanup signal from interrupting the handler.
        handler.sa_mask = CleanupSet();
        ::sigaction(signal, &handler, nullptr);
    }
}

CleanupSignalsBlocked::CleanupSignalsBlocked() {
    sigset_t set = CleanupSet();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

CleanupSignalsBlocked::~CleanupSignalsBlocked() {
    // This unblocks outright instead of restoring an earlier mask, so guards must not be nested.
    sigset_t set = CleanupSet();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

bool RememberTemp(const char *path) {
    const std::size_t len = std::strlen(path);
    if (len >= sizeof g_temp) return false;
    // The length includes the NUL, and the flag is set only once the path is complete.
    std::memcpy(g_temp, path, len + 1);
    g_haveTemp = 1;
    return true;
}

void ForgetTemp() { g_haveTemp = 0; }

}  // namespace calvorn::tool
