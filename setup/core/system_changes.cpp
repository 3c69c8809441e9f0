// The installation's last steps: the project's own registry values, its file
// associations and the commands it runs after installing. Each change that
// the setup makes is recorded in install.log with what it wrote, so that the
// uninstaller can take back exactly that and leave what the user changed.
#include "setup/core/installation.h"

#include "common/text.h"
#include "platform/platform.h"

namespace kv::install {

namespace {

// Associations are written for the whole machine, where the setup writes its
// other keys.
constexpr const char* kClassesKey = "Software\\Classes\\";

RegRoot rootOf(const std::string& name) {
    return name == project::kRootUser ? RegRoot::CurrentUser : RegRoot::LocalMachine;
}

bool keyExists(RegRoot root, const std::string& key) {
    std::vector<std::string> subkeys;
    return platform().regSubkeys(root, key, subkeys);
}

// A target path from a node path of a project file ("Program Files\App\a.exe\")
// or a path with specifiers.
std::string resolvedFile(const Installation& inst, const std::string& text) {
    return inst.resolve(project::dropTrailingBackslash(text));
}

}  // namespace

std::string Installation::resolveSpecifiers(const std::string& text) const {
    return text.find('<') == std::string::npos ? text : resolve(text);
}

bool Installation::createRegKey(RegRoot root, const std::string& rootName, const std::string& key,
                                bool wholeTree) {
    Platform& os = platform();
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = key.find('\\', pos + 1);
        const std::string level = key.substr(0, pos);
        if (keyExists(root, level)) continue;
        if (!os.regCreateKey(root, level)) return false;
        log_.recordRegKey(rootName, level, wholeTree && pos == std::string::npos);
    }
    return true;
}

void Installation::writeRegistryValues() {
    project::RegValues values;
    project::loadRegValues(data_, values);
    Platform& os = platform();
    for (const auto& v : values.entries) {
        // An entry the builder would have refused is skipped whole.
        if (project::fault(v) != project::EntryFault::None) continue;
        const std::string key = resolveSpecifiers(v.key);
        project::RegValue resolved = v;
        resolved.key = key;
        if (project::fault(resolved) != project::EntryFault::None) continue;
        const RegRoot root = rootOf(v.root);
        if (!createRegKey(root, v.root, key, project::isOn(v.wholeKey))) continue;
        bool written = false;
        std::string data;
        if (v.type == project::kTypeNumber) {
            unsigned long n = 0;
            project::parseNumber(v.data, n);
            data = str::decimal(n);
            written = os.regWriteNumber(root, key, v.name, static_cast<uint32_t>(n));
        } else {
            data = resolveSpecifiers(v.data);
            written = v.type == project::kTypeExpandString ? os.regWriteExpandString(root, key, v.name, data)
                                                           : os.regWrite(root, key, v.name, data);
        }
        if (written) log_.recordRegValue(v.root, key, v.name, v.type, data);
    }
}

void Installation::registerAssociations() {
    project::Extensions extensions;
    project::loadExtensions(data_, extensions);
    Platform& os = platform();
    bool any = false;
    for (const auto& e : extensions.entries) {
        if (project::fault(e) != project::EntryFault::None) continue;
        const std::string program = resolvedFile(*this, e.file);
        // A document type that opens with nothing would only confuse the shell.
        if (!os.fileExists(program)) continue;
        const std::string extKey = kClassesKey + e.dotted();
        const std::string typeKey = kClassesKey + e.typeName;
        InstallLog::Association a;
        a.extension = e.dotted();
        a.typeName = e.typeName;
        a.command = "\"" + program + "\" \"%1\"";
        a.newExtension = !keyExists(RegRoot::LocalMachine, extKey);
        a.newType = !keyExists(RegRoot::LocalMachine, typeKey);
        if (!a.newExtension) os.regRead(RegRoot::LocalMachine, extKey, "", a.previous);
        if (a.previous == a.typeName) a.previous.clear();  // a repair: nothing else to give back
        unsigned long icon = 0;
        if (!e.icon.empty()) project::parseNumber(e.icon, icon);
        const bool ok = os.regWrite(RegRoot::LocalMachine, typeKey, "", e.description) &&
                        os.regWrite(RegRoot::LocalMachine, typeKey + "\\DefaultIcon", "",
                                    program + "," + str::decimal(icon)) &&
                        os.regWrite(RegRoot::LocalMachine, typeKey + "\\shell\\open\\command", "", a.command) &&
                        os.regWrite(RegRoot::LocalMachine, extKey, "", e.typeName);
        // Recorded even when a write failed half-way, so that the part that
        // was made is taken back.
        log_.recordAssociation(a);
        any = any || ok;
    }
    if (any) os.notifyAssociationsChanged();
}

std::vector<project::Action> Installation::finishCommands() const {
    std::vector<project::Action> out;
    if (rec_.preview) return out;
    project::Actions actions;
    project::loadActions(data_, actions);
    for (const auto& a : actions.entries) {
        if (project::fault(a) != project::EntryFault::None || !a.onFinish()) continue;
        if (options_.silentCommandsOnly && !project::isOn(a.silent)) continue;
        out.push_back(a);
    }
    return out;
}

bool Installation::runCommand(const project::Action& a) {
    const std::string program = resolvedFile(*this, a.program);
    std::string commandLine = "\"" + program + "\"";
    if (!a.arguments.empty()) commandLine += " " + resolveSpecifiers(a.arguments);
    const bool wait = project::isOn(a.wait);
    uint32_t exitCode = 0;
    const bool started = platform().startProcess(commandLine, path::folder(program),
                                                 project::isOn(a.hidden) ? ShowMode::Hidden : ShowMode::Normal,
                                                 wait, &exitCode);
    const bool ok = started && (!wait || exitCode == 0);
    if (!ok && wait) commandFailed_ = true;
    return ok;
}

void Installation::runCommands(bool onFinish) {
    if (rec_.preview) return;
    if (onFinish) {
        for (const auto& a : finishCommands()) runCommand(a);
        return;
    }
    project::Actions actions;
    project::loadActions(data_, actions);
    for (const auto& a : actions.entries) {
        if (project::fault(a) != project::EntryFault::None || a.onFinish()) continue;
        if (options_.silentCommandsOnly && !project::isOn(a.silent)) continue;
        runCommand(a);
    }
}

}  // namespace kv::install
