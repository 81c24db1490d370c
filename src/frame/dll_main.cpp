// The DLL's entry point. Loading and unloading run only the runtime's own
// start-up and teardown; the library has no set-up of its own.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
