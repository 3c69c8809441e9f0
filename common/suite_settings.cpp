#include "common/suite_settings.h"

#include <vector>

#include "platform/platform.h"

namespace kv::settings {

namespace {
constexpr int kCsidlPersonal = 5;  // the shell's My Documents folder
}

std::string read(const char* name) {
    std::string value;
    if (!platform().regRead(RegRoot::LocalMachine, kKey, name, value)) return std::string();
    return value;
}

bool keyExists() {
    // Listing the subkeys opens the key, which is all this asks.
    std::vector<std::string> subkeys;
    return platform().regSubkeys(RegRoot::LocalMachine, kKey, subkeys);
}

bool write(const char* name, const std::string& value) {
    // regWrite would create a missing key; the settings key belongs to the
    // suite's installer, so a missing key means no write at all.
    if (!keyExists()) return false;
    return platform().regWrite(RegRoot::LocalMachine, kKey, name, value);
}

std::string defaultOutputRoot(const std::string& documents) {
    return (documents.empty() ? std::string("c:") : documents) + "\\My Setups";
}

std::string outputRoot() {
    std::string root = read(kPathSetup);
    if (!root.empty()) return root;
    root = defaultOutputRoot(platform().specialFolder(kCsidlPersonal));
    write(kPathSetup, root);
    platform().createFolder(root);
    return root;
}

}  // namespace kv::settings
