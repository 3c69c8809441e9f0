// Start-up hardening shared by the Windows engines. They run from a shared
// temporary folder (the self-extractor's), where anyone may have put a DLL
// named like a system one: system DLLs are loaded from the system folder only.
#pragma once

namespace kv::install {

// Call first thing in WinMain. Uses SetDefaultDllDirectories where the
// system has it, and otherwise takes the current folder out of the search.
void restrictDllSearch();

}  // namespace kv::install
