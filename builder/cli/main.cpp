// kestrova-build: builds a project into a package from the command line, for
// CI pipelines. The same build pipeline as the builder's build dialog, with
// the dialog's status line, message boxes and progress bar turned into
// terminal output.
//
//   kestrova-build [--install-folder DIR] [--output-root DIR] [--portuguese] PROJECT.psi
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "builder/package/pipeline.h"
#include "platform/platform.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "platform/win32/win32_platform.h"
#define KV_ISATTY _isatty
#define KV_FILENO _fileno
#else
#include <unistd.h>

#include "platform/sandbox/sandbox_platform.h"
#define KV_ISATTY isatty
#define KV_FILENO fileno
#endif

namespace {

const char* const kUsage =
    "usage: kestrova-build [--install-folder DIR] [--output-root DIR] [--portuguese] PROJECT.psi\n"
    "\n"
    "Builds the project into the package folder \"<output root>/<project name> Setup/\".\n"
    "  --install-folder DIR  folder holding the setup engines, unsow.exe and KestrovaMM.exe\n"
    "                        (default: the folder that holds kestrova-build)\n"
    "  --output-root DIR     folder under which the package folder is made\n"
#ifdef _WIN32
    "                        (default: the builder's PATHSETUP setting, else the current folder)\n"
#else
    "                        (default: the current folder)\n"
#endif
    "  --portuguese          status texts in Portuguese\n";

kv::build::BuildPipeline* g_pipeline = nullptr;

extern "C" void onInterrupt(int) {
    // A single integer store: safe in a signal handler. The worker stops
    // before its next entry.
    if (g_pipeline) g_pipeline->shared().cancel = 1;
}

// The build's texts are CP1252; a Linux terminal expects UTF-8.
std::string forTerminal(const std::string& text) {
#ifdef _WIN32
    return text;
#else
    static const unsigned short k80[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    for (unsigned char c : text) {
        unsigned cp = c < 0x80 ? c : c < 0xA0 ? k80[c - 0x80] : c;
        if (cp == 0) cp = '?';
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
#endif
}

// A path as the user's shell names it.
std::string shown(const std::string& path) { return kv::platform().hostPath(path); }

bool isAbsolute(const std::string& p) {
#ifdef _WIN32
    return (p.size() >= 2 && p[1] == ':') || (!p.empty() && (p[0] == '\\' || p[0] == '/'));
#else
    return !p.empty() && p[0] == '/';
#endif
}

std::string absolute(const std::string& p) {
    if (p.empty() || isAbsolute(p)) return p;
    std::string cwd = kv::platform().currentFolder();
#ifdef _WIN32
    const char separator = '\\';
#else
    const char separator = '/';
#endif
    if (!cwd.empty() && cwd.back() != '\\' && cwd.back() != '/') cwd += separator;
    return cwd + p;
}

std::string folderOf(const std::string& path) {
    size_t p = path.find_last_of("\\/");
    return p == std::string::npos ? std::string() : path.substr(0, p);
}

class ConsoleHost : public kv::build::BuildHost {
public:
    ConsoleHost(bool portuguese, bool bar) : portuguese_(portuguese), bar_(bar) {}

    bool portuguese() const override { return portuguese_; }

    void showStatus(const std::string& text) override {
        endBar();
        std::printf("%s\n", forTerminal(text).c_str());
        std::fflush(stdout);
    }

    void showMessage(const std::string& text, kv::build::MessageKind kind) override {
        endBar();
        std::fflush(stdout);
        const bool isError = kind == kv::build::MessageKind::Error;
        std::fprintf(stderr, "%s: %s\n", isError ? "error" : "warning", forTerminal(text).c_str());
        std::fflush(stderr);
    }

    void buildComplete(const std::string& title, const std::string&) override {
        endBar();
        std::printf("%s\n", forTerminal(title).c_str());
    }

    void copyFailed(const std::string& source, const std::string& target) override {
        endBar();
        std::fflush(stdout);
        const bool missing = !kv::platform().fileExists(source);
        std::fprintf(stderr, "warning: %s %s: the package has no %s\n", shown(source).c_str(),
                     missing ? "not found" : "could not be copied", shown(target).c_str());
        std::fflush(stderr);
    }

    // The progress bar: on a terminal a bar, elsewhere the compressor's own lines.
    void setRange(int lower, int upper) override {
        lower_ = lower;
        upper_ = upper;
        pos_ = lower;
        draw();
    }
    void setPos(int pos) override {
        pos_ = pos;
        draw();
    }
    void step(int amount) override {
        pos_ += amount;
        if (pos_ > upper_) pos_ = upper_;
        draw();
    }

    void endBar() {
        if (drawn_) {
            std::printf("\n");
            drawn_ = false;
        }
    }

private:
    void draw() {
        if (!bar_ || upper_ <= lower_) return;
        const int width = 40;
        const int span = upper_ - lower_;
        const int done = static_cast<int>(static_cast<long long>(pos_ - lower_) * width / span);
        char line[width + 1];
        for (int i = 0; i < width; ++i) line[i] = i < done ? '#' : '.';
        line[width] = 0;
        std::printf("\r  [%s] %3d%%", line, static_cast<int>(static_cast<long long>(pos_ - lower_) * 100 / span));
        std::fflush(stdout);
        drawn_ = true;
    }

    bool portuguese_;
    bool bar_;
    bool drawn_ = false;
    int lower_ = 0, upper_ = 0, pos_ = 0;
};

int runBuild(int argc, char** argv) {
    std::string installFolder, outputRoot, project;
    bool portuguese = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name, std::string& out) {
            const size_t n = std::strlen(name);
            if (a == name) {
                if (i + 1 >= argc) return -1;
                out = argv[++i];
                return 1;
            }
            if (a.compare(0, n, name) == 0 && a.size() > n && a[n] == '=') {
                out = a.substr(n + 1);
                return 1;
            }
            return 0;
        };
        int r;
        if ((r = value("--install-folder", installFolder)) != 0 ||
            (r = value("--output-root", outputRoot)) != 0) {
            if (r < 0) {
                std::fprintf(stderr, "kestrova-build: %s needs a folder\n%s", a.c_str(), kUsage);
                return 2;
            }
        } else if (a == "--portuguese") {
            portuguese = true;
        } else if (a == "-h" || a == "--help") {
            std::printf("%s", kUsage);
            return 0;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            std::fprintf(stderr, "kestrova-build: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        } else if (project.empty()) {
            project = a;
        } else {
            std::fprintf(stderr, "kestrova-build: one project file only\n%s", kUsage);
            return 2;
        }
    }
    if (project.empty()) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }

    kv::Platform& os = kv::platform();
    project = absolute(project);
    if (!os.fileExists(project)) {
        std::fprintf(stderr, "error: project file not found: %s\n", shown(project).c_str());
        return 1;
    }
    if (installFolder.empty()) installFolder = folderOf(os.moduleFileName());
    installFolder = absolute(installFolder);
    if (!os.folderExists(installFolder)) {
        std::fprintf(stderr, "error: install folder not found: %s\n", shown(installFolder).c_str());
        return 1;
    }
#ifdef _WIN32
    if (outputRoot.empty()) outputRoot = kv::build::builderSettings(project).outputRoot;
#endif
    if (outputRoot.empty()) outputRoot = os.currentFolder();
    outputRoot = absolute(outputRoot);
    if (!os.folderExists(outputRoot)) {
        std::fprintf(stderr, "error: output root not found: %s\n", shown(outputRoot).c_str());
        return 1;
    }

    const bool terminal = KV_ISATTY(KV_FILENO(stdout)) != 0;
    ConsoleHost host(portuguese, terminal);
    kv::build::BuildPipeline pipeline(host);
    FILE* quiet = nullptr;
    if (terminal) {
        // The bar stands in for the compressor's lines.
#ifdef _WIN32
        quiet = std::fopen("NUL", "w");
#else
        quiet = std::fopen("/dev/null", "w");
#endif
        pipeline.setWorkerOutput(quiet);
    }

    std::printf("%s\n  project:        %s\n  install folder: %s\n  output root:    %s\n",
                forTerminal(kv::build::buildText(kv::build::BuildText::Title, portuguese)).c_str(),
                shown(project).c_str(), shown(installFolder).c_str(), shown(outputRoot).c_str());

    pipeline.begin({project, installFolder, outputRoot});
    g_pipeline = &pipeline;
    std::signal(SIGINT, onInterrupt);
    const kv::build::BuildOutcome outcome = pipeline.run();
    std::signal(SIGINT, SIG_DFL);
    g_pipeline = nullptr;
    host.endBar();
    if (quiet) std::fclose(quiet);

    switch (outcome) {
        case kv::build::BuildOutcome::Done:
            break;
        case kv::build::BuildOutcome::Cancelled:
            std::printf("%s\n", forTerminal(kv::build::buildText(kv::build::BuildText::Canceling,
                                                                  portuguese)).c_str());
            std::fprintf(stderr, "kestrova-build: cancelled; the package folder %s is incomplete\n",
                         shown(pipeline.outputFolder()).c_str());
            return 130;
        default:
            std::fprintf(stderr, "kestrova-build: build failed\n");
            return 1;
    }
    if (pipeline.closeAtOnce())
        std::fprintf(stderr,
                     "warning: the project's [APPINFO] Preview is \"YES\": the package's setup "
                     "runs in preview mode\n");
    if (!pipeline.singleImagePath().empty()) {
        if (pipeline.singleImageResult() != 1002)
            std::fprintf(stderr, "warning: the single image could not be written (result %d)\n",
                         pipeline.singleImageResult());
        else
            std::printf("Single image: %s\n", shown(pipeline.singleImagePath()).c_str());
    }
    std::printf("Package: %s\n", shown(pipeline.outputFolder()).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    kv::Win32Platform machine;
    if (_isatty(_fileno(stdout))) SetConsoleOutputCP(1252);
#else
    kv::SandboxPlatform machine("");  // host paths only
#endif
    kv::setPlatform(&machine);
    const int rc = runBuild(argc, argv);
    std::fflush(stdout);
    kv::setPlatform(nullptr);
    return rc;
}
