// The general information page hands the company and the application name
// to the files page when their boxes lose the focus; the files page renames
// its application folder after them. A page that changes the project's file
// list itself (the update page) says so, and the files page rebuilds its
// tree from the project when it is next shown. The text travels as a copy on the heap
// that the receiver frees. Header only: the two pages live in different
// libraries and share nothing else.
//
//     files page:   filesHandover() = hwnd();            // on creation
//                   case kMsgCompanyLeft: ... std::free(reinterpret_cast<char*>(l));
//     general page: handOverToFiles(kMsgNameLeft, itemText(IDC_GEN_NAME));
#pragma once

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace kv::pages {

constexpr UINT kMsgCompanyLeft = WM_USER + 45;  // lParam: the company, malloc'ed
constexpr UINT kMsgNameLeft = WM_USER + 46;     // lParam: the application name, malloc'ed
constexpr UINT kMsgFilesChanged = WM_USER + 47;  // no parameters

// The files page window that receives the texts (null while there is none).
inline HWND& filesHandover() {
    static HWND receiver = nullptr;
    return receiver;
}

// Sends `text` to the files page (nothing is sent while there is none).
inline void handOverToFiles(UINT message, const std::string& text) {
    HWND receiver = filesHandover();
    if (!receiver || !IsWindow(receiver)) return;
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy) return;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    SendMessageA(receiver, message, 0, reinterpret_cast<LPARAM>(copy));
}

// Tells the files page that the project's files changed behind its tree.
inline void filesChangedElsewhere() {
    HWND receiver = filesHandover();
    if (receiver && IsWindow(receiver)) SendMessageA(receiver, kMsgFilesChanged, 0, 0);
}

}  // namespace kv::pages
