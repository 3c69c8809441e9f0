#include "setup/wizard/engine.h"

namespace kv::setup {

namespace {
HINSTANCE g_module = nullptr;
}

Engine& engine() {
    static Engine e;
    return e;
}

HINSTANCE engineModule() { return g_module ? g_module : GetModuleHandleA(nullptr); }
void setEngineModule(HINSTANCE module) { g_module = module; }

void Engine::loadWizardData() {
    data.load(rec.dataFile);
    project::loadAppInfo(data, appInfo, project::Reader::Engine);
    project::loadDialog(data, dialog, project::Reader::Engine);
    texts.reset(new wizard::Texts(rec.languageFile, rec.hasLanguageFile, rec.appName));
    programFolder = rec.appName;
}

std::string Engine::readmeName() const {
    return wizard::storedFileName(project::dialogPath(data, 2), "readme.txt");
}

std::string Engine::licenseName() const {
    return wizard::storedFileName(project::dialogPath(data, 1), "license.txt");
}

}  // namespace kv::setup
