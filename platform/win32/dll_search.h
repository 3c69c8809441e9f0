// Start-up hardening shared by the Windows engines, the uninstaller and the
// self-extractor (plain Win32, no C run-time, so the stub links it too). They may run from a download
// folder, where anyone may have put a DLL named like a system one: DLLs
// loaded by name come from the system folder only.
#pragma once

namespace kv::win32 {

// Call first thing in WinMain. Uses SetDefaultDllDirectories where the
// system has it, and otherwise takes the current folder out of the search.
void restrictDllSearch();

}  // namespace kv::win32
