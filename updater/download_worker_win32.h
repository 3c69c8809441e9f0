// The download worker on Windows: a thread that fetches one address with
// WinInet into a local folder and only posts notifications to a window.
#pragma once

#include <windows.h>

#include <string>

#include "updater/download_transfer.h"

namespace kv::download {

// Posted to the window. kMsgProgress carries the "%i,%s,%s" text as a heap
// copy in wParam: the receiver takes it with takeProgressText.
constexpr UINT kMsgProgress = WM_USER + 34;  // 1058
constexpr UINT kMsgComplete = WM_USER + 35;  // 1059
constexpr UINT kMsgFailed = WM_USER + 36;    // 1060

// The progress texts from a module's string table (ids 105 to 117); an id the
// table lacks keeps its built-in text.
void loadProgressTexts(HINSTANCE module, ProgressTexts& texts);

// Starts the worker at normal priority and returns at once. The worker ends
// by itself after posting kMsgComplete or kMsgFailed, which is its last act;
// when no thread can be started, kMsgFailed is posted at once and false
// returned. With `thread`, the caller gets the thread's handle to wait on
// and closes it.
bool startDownload(const DownloadJob& job, HWND window, HANDLE* thread = nullptr);

// One download on the calling thread, for a program without a window (the
// silent engine): the same request, statuses and file handling as the
// worker, with nobody told about progress.
DownloadResult fetchNow(const DownloadJob& job);

// The text of a progress notification; frees the copy that came with it.
std::string takeProgressText(WPARAM wParam);

}  // namespace kv::download
