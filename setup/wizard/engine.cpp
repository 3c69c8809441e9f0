#include "setup/wizard/engine.h"

namespace kv::setup {

namespace {
HINSTANCE g_module = nullptr;
// Made anew for each run rather than assigned a fresh value: the assignment
// of every member was over half a kilobyte of the engine.
Engine* g_engine = nullptr;
}  // namespace

Engine& engine() { return g_engine ? *g_engine : startEngine(); }

Engine& startEngine() {
    delete g_engine;
    g_engine = new Engine;
    return *g_engine;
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
