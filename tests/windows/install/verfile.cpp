// A program that only carries a version resource, for the version rule of
// the Shared DLLs group.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
