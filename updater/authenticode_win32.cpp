#include "updater/freshet_check_win32.h"

// After windows.h, which the header brings.
#include <softpub.h>
#include <wintrust.h>

#include <vector>

namespace kv::freshet {

bool WinTrustVerifier::signer(const std::string& path, std::string& name) {
    name.clear();
    int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (n <= 0) return false;
    std::vector<wchar_t> wide(n);
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), n);

    WINTRUST_FILE_INFO file = {};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = wide.data();

    WINTRUST_DATA data = {};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;

    GUID policy = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &policy, &data);
    bool ok = status == ERROR_SUCCESS;
    if (ok) {
        // Windows refuses a chain that ends in an untrusted root by itself;
        // Wine's policy lets it through, so the signer's chain is read again.
        CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(data.hWVTStateData);
        CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        const DWORD untrusted = CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN;
        ok = signer && signer->pChainContext && !(signer->pChainContext->TrustStatus.dwErrorStatus & untrusted);
        // The signer's own certificate is the first of its chain.
        CRYPT_PROVIDER_CERT* cert = ok ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
        char subject[256] = {};
        if (cert && cert->pCert &&
            CertGetNameStringA(cert->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, subject, sizeof subject) > 1)
            name = subject;
        else
            ok = false;
    }
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &policy, &data);
    return ok;
}

}  // namespace kv::freshet
