/*
 * Removes a remembered temporary file and restores a remembered terminal when a fatal signal
 * arrives, then lets that signal end the process. The Remember and Forget functions set the
 * globals OnSignal reads, so one file and one terminal are tracked at a time.
 * CleanupSignalsBlocked holds the same signals off during its lifetime and then restores the
 * caller's mask.
 */
#include "io/exit_cleanup.hpp"

#include <unistd.h>
#include <climits>
#include <csignal>
#include <cstring>

namespace calvorn::tool {
namespace {

// Every signal whose default action ends the process (signal(7): Term and
// Core), the real-time ones included.
const int kFatalSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                             SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                             SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

// Only async-signal-safe calls touch these from the handler.
char g_temp[NAME_MAX + 1];
volatile int g_tempFolder = -1;
volatile std::sig_atomic_t g_haveTemp = 0;
termios g_terminal{};
volatile int g_terminalFd = -1;

sigset_t CleanupSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kFatalSignals) sigaddset(&set, signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
    return set;
}

void OnSignal(int signal) {
    if (g_haveTemp) ::unlinkat(g_tempFolder, g_temp, 0);
    if (g_terminalFd >= 0) ::tcsetattr(g_terminalFd, TCSAFLUSH, &g_terminal);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // The signal is blocked while its handler runs, so raise would leave it pending. Unblocking it
    // lets the default action happen, and the parent sees a death by signal.
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, signal);
    ::sigprocmask(SIG_UNBLOCK, &self, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // only if the default action did not end the process
}

void Install(int signal, const sigset_t &mask) {
    struct sigaction old {};
    // A signal ignored at startup stays ignored, as nohup needs for SIGHUP.
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    struct sigaction handler {};
    handler.sa_handler = OnSignal;
    // Blocks the other cleanup signals during OnSignal, so a second one cannot interrupt the
    // cleanup.
    handler.sa_mask = mask;
    ::sigaction(signal, &handler, nullptr);
}

}  // namespace

void InstallExitCleanup() {
    const sigset_t mask = CleanupSet();
    for (int signal : kFatalSignals) Install(signal, mask);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) Install(signal, mask);
}

CleanupSignalsBlocked::CleanupSignalsBlocked() {
    sigset_t set = CleanupSet();
    ::sigprocmask(SIG_BLOCK, &set, &previous_);
}

CleanupSignalsBlocked::~CleanupSignalsBlocked() {
    ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void RememberTemp(int folder, const char *name) {
    // The last byte of g_temp is never written and stays zero, so the name is always terminated.
    std::strncpy(g_temp, name, sizeof g_temp - 1);
    g_tempFolder = folder;
    // Raised last, after the name and folder it vouches for.
    g_haveTemp = 1;
}

void ForgetTemp() {
    g_haveTemp = 0;
}

void RememberTerminal(int fd, const termios &settings) {
    g_terminal = settings;
    g_terminalFd = fd;
}

void ForgetTerminal() {
    g_terminalFd = -1;
}

}  // namespace calvorn::tool
