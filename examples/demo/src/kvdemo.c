/* The example's shared DLL, installed into the system folder by the
   "Shared DLLs" group and never overwritten there. */
#include <windows.h>

__declspec(dllexport) const char* WINAPI KvDemoGreeting(void) {
    return "Hello from kvdemo.dll";
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance; (void)reason; (void)reserved;
    return TRUE;
}
