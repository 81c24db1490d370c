/*
 * Hands the routine to the platform's once primitive, on Windows through an adapter callback.
 */
#include "frame/run_once.hpp"

namespace calvorn {

#if defined(_WIN32)
namespace {

BOOL CALLBACK RunRoutine(PINIT_ONCE, PVOID routine, PVOID *) {
    reinterpret_cast<void (*)()>(routine)();
    // FALSE would leave the flag unfinished, and the next call would run the routine again.
    return TRUE;
}

}  // namespace

void RunOnce(OnceFlag &flag, void (*routine)()) noexcept {
    InitOnceExecuteOnce(&flag, RunRoutine, reinterpret_cast<PVOID>(routine), nullptr);
}
#else
void RunOnce(OnceFlag &flag, void (*routine)()) noexcept {
    pthread_once(&flag, routine);
}
#endif

}  // namespace calvorn
