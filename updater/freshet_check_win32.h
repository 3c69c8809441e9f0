// The update client's version-check worker on Windows.
#pragma once

#include <windows.h>

#include "updater/freshet_logic.h"

namespace kv::freshet {

// Opens the version address with the "Talmund" user agent and reads once, at
// most kVersionBytes bytes. Only http and https addresses are opened.
class WinInetVersionSource : public VersionSource {
public:
    bool fetch(const std::string& url, std::string& text, int& status) override;
};

// The questions as system message boxes.
class MessageBoxPrompts : public CheckPrompts {
public:
    void cantConnect() override;
    bool offerUpdate() override;
};

// Runs runVersionCheck on a thread of its own at normal priority and stores
// the check state it ends in into *state, as its last act. The prompts and
// the source default to the message boxes and WinInet; given ones must
// outlive the thread. False when no thread could be started (*state is then
// set to kCheckEnded).
bool startVersionCheck(const Settings& settings, volatile LONG* state, CheckPrompts* prompts = nullptr,
                       VersionSource* source = nullptr, HANDLE* thread = nullptr);

// WinVerifyTrust with the generic Authenticode policy, no user interface, no
// revocation look-up: true only for a file whose signature is valid and
// chains to a trusted root; the signer is its certificate's simple display
// name (the subject's common name).
class WinTrustVerifier : public SignatureVerifier {
public:
    bool signer(const std::string& path, std::string& name) override;
};

}  // namespace kv::freshet
