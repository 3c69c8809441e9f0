/*
 * Fetches the version text over WinInet, asks the user through message boxes, and runs the whole
 * check on a separate thread. startVersionCheck passes the settings and a state address to
 * checkMain, which picks the prompts and source, lets runVersionCheck decide, and publishes the
 * result in the state.
 */
#include "updater/freshet_check_win32.h"

#include <process.h>
#include <wininet.h>

#include <cstdlib>
#include <memory>

#include "updater/url.h"

namespace kv::freshet {

// True means only that the address could be opened. An unreadable status comes back as 0 and a
// failed read as empty text, so callers must look at both.
bool WinInetVersionSource::fetch(const std::string& url, std::string& text, int& status) {
    status = 0;
    download::Url parsed;
    // InternetOpenUrlA would take other schemes such as ftp as well, so parsing serves as the
    // filter here; the parsed parts are not used further.
    if (!download::parseUrl(url, parsed)) return false;
    HINTERNET inet = InternetOpenA(kCheckUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!inet) return false;
    HINTERNET file = InternetOpenUrlA(inet, url.c_str(), nullptr, 0, 0, 0);
    if (!file) {
        InternetCloseHandle(inet);
        return false;
    }
    char code[32] = {};
    DWORD codeSize = sizeof code;
    status = HttpQueryInfoA(file, HTTP_QUERY_STATUS_CODE, code, &codeSize, nullptr) ? std::atoi(code) : 0;
    char buf[kVersionBytes];
    DWORD got = 0;
    if (!InternetReadFile(file, buf, sizeof buf, &got)) got = 0;
    // The buffer has no terminator, so the length comes from the read.
    text.assign(buf, got);
    InternetCloseHandle(file);
    InternetCloseHandle(inet);
    return true;
}

void MessageBoxPrompts::cantConnect() {
    MessageBoxA(nullptr, kTextCantConnect, kProgramName, MB_OK | MB_ICONEXCLAMATION);
}

bool MessageBoxPrompts::offerUpdate() {
    return MessageBoxA(nullptr, kTextOfferUpdate, kProgramName, MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL) ==
           IDYES;
}

namespace {

// The settings are a copy, but the three pointers are borrowed: the state, too, must stay valid
// until the thread has ended.
struct CheckArgs {
    Settings settings;
    volatile LONG* state;
    CheckPrompts* prompts;
    VersionSource* source;
};

unsigned __stdcall checkMain(void* p) {
    std::unique_ptr<CheckArgs> args(static_cast<CheckArgs*>(p));
    MessageBoxPrompts boxes;
    WinInetVersionSource inet;
    CheckPrompts& prompts = args->prompts ? *args->prompts : boxes;
    VersionSource& source = args->source ? *args->source : inet;
    int result = runVersionCheck(args->settings, source, prompts);
    // An atomic store, since another thread may be reading the state meanwhile.
    InterlockedExchange(args->state, result);
    return 0;
}

}  // namespace

bool startVersionCheck(const Settings& settings, volatile LONG* state, CheckPrompts* prompts,
                       VersionSource* source, HANDLE* thread) {
    if (thread) *thread = nullptr;
    auto* args = new CheckArgs{settings, state, prompts, source};
    uintptr_t h = _beginthreadex(nullptr, 0, checkMain, args, 0, nullptr);
    if (h == 0) {
        delete args;
        // Gives anyone polling the state an end to see, although no thread ever ran.
        InterlockedExchange(state, kCheckEnded);
        return false;
    }
    if (thread)
        *thread = reinterpret_cast<HANDLE>(h);
    else
        CloseHandle(reinterpret_cast<HANDLE>(h));
    return true;
}

}  // namespace kv::freshet
