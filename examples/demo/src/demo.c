/* The example application: a window-less program that greets through the
   shared DLL the package installs, and reads the INI entry setup wrote. */
#include <windows.h>

/* WINAPI has to match the convention KvDemoGreeting is compiled with, since GetProcAddress returns
   an untyped pointer. */
typedef const char*(WINAPI* GreetingFn)(void);

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    char text[512];
    char greeting[100] = "";
    char ini[MAX_PATH];
    /* Shown as it stands when the DLL or its function is missing. */
    const char* fromDll = "(kvdemo.dll was not found)";
    HMODULE dll = LoadLibraryA("kvdemo.dll");
    DWORD n = GetModuleFileNameA(NULL, ini, MAX_PATH);
    (void)instance; (void)previous; (void)commandLine; (void)show;
    if (dll) {
        GreetingFn fn = (GreetingFn)(void*)GetProcAddress(dll, "KvDemoGreeting");
        if (fn) fromDll = fn();
    }
    /* A result of MAX_PATH means the path was cut off, and 0 means the call failed. */
    if (n > 0 && n < MAX_PATH) {
        char* slash = strrchr(ini, '\\');
        /* The name takes 8 characters and a terminator after the slash. */
        if (slash && (size_t)(slash - ini) + 10 < MAX_PATH) {
            lstrcpyA(slash + 1, "demo.ini");
            GetPrivateProfileStringA("Settings", "Greeting", "(no demo.ini)", greeting,
                                     sizeof greeting, ini);
        }
    }
    wsprintfA(text, "Kestrova Demo 1.0\n\nFrom the shared DLL: %s\nFrom demo.ini: %s", fromDll,
              greeting);
    MessageBoxA(NULL, text, "Kestrova Demo", MB_OK | MB_ICONINFORMATION);
    /* The greeting lies inside the DLL, so unloading waits until it has been formatted. */
    if (dll) FreeLibrary(dll);
    return 0;
}
