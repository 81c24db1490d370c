// Runs a routine exactly once per process, on first use, with concurrent
// first callers waiting until it has completed. The library is built without
// thread-safe statics (they need the C++ runtime's guard functions), so every
// lazy set-up goes through the platform's own once primitive instead.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace calvorn {

#if defined(_WIN32)
using OnceFlag = INIT_ONCE;
#define CALVORN_ONCE_INIT INIT_ONCE_STATIC_INIT
#else
using OnceFlag = pthread_once_t;
#define CALVORN_ONCE_INIT PTHREAD_ONCE_INIT
#endif

// routine runs at most once for a given flag; every call returns after it has
// run. Nothing runs at load time: a flag is constant-initialised data.
void RunOnce(OnceFlag &flag, void (*routine)()) noexcept;

}  // namespace calvorn
