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
    project::loadDialog(data, dialog, project::Reader::Engine);
    texts.reset(new wizard::Texts(rec.languageFile, rec.hasLanguageFile, rec.appName));
    programFolder = rec.appName;
}

std::string Engine::readmeName() const {
    return wizard::storedFileName(data.get(project::kDialog, "DS2", project::kPathSize), "readme.txt");
}

std::string Engine::licenseName() const {
    return wizard::storedFileName(data.get(project::kDialog, "DS1", project::kPathSize), "license.txt");
}

}  // namespace kv::setup
