// hushrun.exe, the silent engine: the same start-up, unpacking and
// installation as setup.exe, with no window at all and no questions, into the
// default install folder. The exit code tells the outcome (see HushrunExit).
#include <windows.h>
#include <objbase.h>

#include "common/text.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/dll_search.h"
#include "setup/hushrun/hushrun.h"
#include "updater/download_worker_win32.h"

namespace {

// The internet entries, fetched one by one with the download worker's own
// request and file handling.
class WorkerFetcher : public kv::install::Fetcher {
public:
    bool fetch(const kv::install::Download& d) override {
        kv::download::DownloadJob job;
        job.address = d.address;
        job.folder = d.folder;
        job.userAgent = kv::path::title(kv::platform().moduleFileName());
        return kv::download::fetchNow(job) == kv::download::DownloadResult::Complete;
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    kv::win32::restrictDllSearch();
    kv::Win32Platform machine;
    kv::setPlatform(&machine);
    // The shell link objects want the component object library; each call
    // of the backend would start it anyway, once is cheaper.
    HRESULT com = CoInitialize(nullptr);
    WorkerFetcher fetcher;
    int code = static_cast<int>(kv::install::runSilent(nullptr, &fetcher));
    if (SUCCEEDED(com)) CoUninitialize();
    return code;
}
