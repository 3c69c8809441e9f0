// kestrova-build: builds a project into a package from the command line, for
// CI pipelines. The same build pipeline as the builder's build dialog, with
// the dialog's status line, message boxes and progress bar turned into
// terminal output: a bar on a terminal, one plain line per step elsewhere (a
// CI log keeps every line), errors on standard error, a summary at the end,
// and an exit code per kind of failure (kExitCodes below, listed by --help).
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "builder/package/pipeline.h"
#include "common/text.h"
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

#ifndef KV_VERSION
#define KV_VERSION "unknown"
#endif

namespace {

using kv::build::BuildFailure;
using kv::build::BuildOutcome;
using kv::build::BuildText;

// One code per failure a CI job acts on differently. Documented in --help,
// the manual page and the README; tests/e2e/cli_output.sh makes each happen.
enum ExitCode {
    kExitBuilt = 0,        // the package is complete
    kExitUsage = 2,        // wrong command line, or a folder it names does not exist
    kExitProject = 3,      // the project file cannot be read, or lists no files or more than 1,000
    kExitSource = 4,       // a source is missing, too large for a cabinet, or its path too long
    kExitOutput = 5,       // the package folder cannot be made or written
    kExitBroken = 6,       // the package is incomplete: the engine, data.tag, setup.bmp,
                           // a cabinet or the single image could not be written
    kExitInterrupted = 130,  // Ctrl+C or a termination request
};

// What each code means, as --help lists it and a failed build's last line says it.
struct ExitMeaning {
    ExitCode code;
    const char* text;
};
const ExitMeaning kExitMeanings[] = {
    {kExitBuilt, "the package is complete"},
    {kExitUsage, "wrong command line, or a folder it names does not exist"},
    {kExitProject, "the project file cannot be read, or lists no files or more than 1,000"},
    {kExitSource, "a source is missing, larger than 2 GiB, or its path longer than 254 characters"},
    {kExitOutput, "the package folder cannot be made or written"},
    {kExitBroken,
     "the package is incomplete: its engine, data.tag, setup.bmp, a cabinet or the image is missing"},
    {kExitInterrupted, "interrupted (Ctrl+C or a termination request); the previous package is kept"},
};

const char* exitMeaning(int code) {
    for (const auto& m : kExitMeanings)
        if (m.code == code) return m.text;
    return "";
}

const char* const kUsage =
    "usage: kestrova-build [OPTIONS] [--] PROJECT.psi\n"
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
    "  --portuguese          status texts in Portuguese\n"
    "  -q, --quiet           print errors only\n"
    "  -h, --help            show this help and exit\n"
    "  --version             show the version and exit\n"
    "  --                    end of options: the next argument is the project, even if it\n"
    "                        begins with '-'\n"
    "\n"
    "On a terminal a progress bar shows the compression; otherwise each step is one\n"
    "line. Errors and warnings go to standard error.\n";

void printHelp() {
    std::printf("%s\nExit codes:\n", kUsage);
    for (const auto& m : kExitMeanings) std::printf("  %-4d %s\n", m.code, m.text);
}

kv::build::BuildPipeline* g_pipeline = nullptr;

extern "C" void onInterrupt(int) {
    // A single integer store: safe in a signal handler. The worker stops
    // before its next entry.
    if (g_pipeline) g_pipeline->shared().cancel = 1;
}

// The build's texts are CP1252; a Linux terminal or log expects UTF-8.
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

// The folder of `path` without its final separator.
std::string folderOf(const std::string& path) {
    std::string folder = kv::path::folder(path);
    if (!folder.empty()) folder.pop_back();
    return folder;
}

// A cabinet of the package: "file<n>.cab" or "multi<n>.cab", any case.
bool isPackageCabinet(const std::string& name) {
    for (const char* prefix : {"file", "multi"}) {
        const size_t n = std::strlen(prefix);
        if (name.size() <= n + 4) continue;
        const std::string head = name.substr(0, n), tail = name.substr(name.size() - 4);
        const std::string digits = name.substr(n, name.size() - n - 4);
        if (!kv::str::equalsNoCase(head, prefix) || !kv::str::equalsNoCase(tail, ".cab")) continue;
        if (digits.find_first_not_of("0123456789") == std::string::npos) return true;
    }
    return false;
}

// Where a project value stands in the project file: its line and key, so an
// error can name the line that caused it.
struct ProjectLine {
    int number = 0;  // 0: not found
    std::string section, key;
};

std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

ProjectLine findProjectLine(const std::string& projectPath, const std::string& value) {
    ProjectLine found;
    FILE* f = kv::platform().openFile(projectPath, "rb");
    if (!f || value.empty()) {
        if (f) std::fclose(f);
        return found;
    }
    // A value the build saw cut to its buffer matches the line it was cut from.
    const bool cut = value.size() >= kv::build::kSourceSlot - 1;
    std::string section, line;
    int number = 0;
    for (int c = 0; c != EOF;) {
        line.clear();
        while ((c = std::fgetc(f)) != EOF && c != '\n') line += static_cast<char>(c);
        ++number;
        const std::string t = trimmed(line);
        if (!t.empty() && t[0] == '[' && t.back() == ']') {
            section = t.substr(1, t.size() - 2);
            continue;
        }
        const size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        const std::string v = trimmed(t.substr(eq + 1));
        if (v == value || (cut && v.compare(0, value.size(), value) == 0)) {
            found = {number, section, trimmed(t.substr(0, eq))};
            break;
        }
    }
    std::fclose(f);
    return found;
}

// What the summary reports.
struct BuildFigures {
    int files = 0;
    uint64_t bytesIn = 0;
    int cabinets = 0;
    bool disks = false;  // split media: the cabinets are disks
    uint64_t bytesOut = 0;
};

class ConsoleHost : public kv::build::BuildHost {
public:
    ConsoleHost(bool portuguese, bool bar, bool quiet, const std::string& projectPath)
        : portuguese_(portuguese), bar_(bar && !quiet), quiet_(quiet), projectPath_(projectPath) {}

    void attach(const kv::build::BuildPipeline* pipeline) { pipeline_ = pipeline; }

    bool portuguese() const override { return portuguese_; }

    void showStatus(const std::string& text) override {
        // The cabinets are complete once the last pass ended: count them
        // before a single image takes them in.
        if (text == kv::build::buildText(BuildText::Finishing, portuguese_)) countCabinets();
        line(text);
    }

    void showMessage(const std::string& text, kv::build::MessageKind kind) override {
        const bool isError = kind == kv::build::MessageKind::Error;
        if (quiet_ && !isError) return;
        std::string where;
        if (pipeline_) {
            const ProjectLine at = findProjectLine(projectPath_, pipeline_->messageSource());
            if (at.number)
                where = shown(projectPath_) + ":" + std::to_string(at.number) + ": [" + at.section +
                        "] " + at.key + "\n";
        }
        toStandardError((isError ? "error: " : "warning: ") + text + "\n" + where);
    }

    void buildComplete(const std::string& title, const std::string&) override { line(title); }

    void copyFailed(const std::string& source, const std::string& target) override {
        // Without its engine, data.tag or splash bitmap a package cannot
        // install. Without language.tag it can: the engines then show their
        // built-in English texts.
        const bool texts =
            target.size() >= 12 && kv::str::equalsNoCase(target.substr(target.size() - 12), "language.tag");
        if (!texts) broken_ = true;
        if (texts && quiet_) return;
        const bool missing = !kv::platform().fileExists(source);
        toStandardError((texts ? "warning: " : "error: ") + shown(source) +
                        (missing ? " not found" : " could not be copied") + ": the package has no " +
                        shown(target) + (texts ? " (setup shows its built-in English texts)" : "") + "\n");
    }

    // The progress bar: drawn on a terminal only.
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

    void line(const std::string& text) {
        if (quiet_) return;
        endBar();
        std::printf("%s\n", forTerminal(text).c_str());
        std::fflush(stdout);
    }

    void endBar() {
        if (drawn_) {
            std::printf("\n");
            drawn_ = false;
        }
    }

    bool broken() const { return broken_; }
    const BuildFigures& figures() const { return figures_; }

private:
    void toStandardError(const std::string& text) {
        endBar();
        std::fflush(stdout);
        std::fputs(forTerminal(text).c_str(), stderr);
        std::fflush(stderr);
    }

    void countCabinets() {
        if (!pipeline_) return;
        kv::Platform& os = kv::platform();
        figures_ = BuildFigures();
        for (const std::string& entry : pipeline_->sources()) {
            uint64_t size = 0;
            if (entry == "+" || !os.fileSize(entry, size)) continue;  // folder breaks, web entries
            ++figures_.files;
            figures_.bytesIn += size;
        }
        std::vector<kv::DirEntry> entries;
        os.listFolder(pipeline_->workFolder(), entries);
        for (const auto& e : entries) {
            uint64_t size = 0;
            if (e.isDirectory || !isPackageCabinet(e.name)) continue;
            ++figures_.cabinets;
            if (os.fileSize(pipeline_->workFolder() + e.name, size)) figures_.bytesOut += size;
            if (e.name[0] == 'm' || e.name[0] == 'M') figures_.disks = true;
        }
    }

    void draw() {
        if (!bar_ || upper_ <= lower_) return;
        const int width = 40;
        const int span = upper_ - lower_;
        const int done = static_cast<int>(static_cast<long long>(pos_ - lower_) * width / span);
        char bar[width + 1];
        for (int i = 0; i < width; ++i) bar[i] = i < done ? '#' : '.';
        bar[width] = 0;
        std::printf("\r  [%s] %3d%%", bar, static_cast<int>(static_cast<long long>(pos_ - lower_) * 100 / span));
        std::fflush(stdout);
        drawn_ = true;
    }

    bool portuguese_;
    bool bar_;
    bool quiet_;
    std::string projectPath_;
    const kv::build::BuildPipeline* pipeline_ = nullptr;
    bool drawn_ = false;
    bool broken_ = false;
    int lower_ = 0, upper_ = 0, pos_ = 0;
    BuildFigures figures_;
};

struct Options {
    std::string installFolder, outputRoot, project;
    bool portuguese = false;
    bool quiet = false;
};

enum class Command { Build, Help, Version, Usage };

void usageError(const std::string& text) {
    std::fprintf(stderr, "kestrova-build: %s\n%s", text.c_str(), kUsage);
}

Command parseCommandLine(int argc, char** argv, Options& o) {
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (!optionsEnd && a.size() > 1 && a[0] == '-') {
            if (a == "--") {
                optionsEnd = true;
                continue;
            }
            std::string* folder = nullptr;
            std::string name = a, value;
            const size_t eq = a.find('=');
            if (a.compare(0, 2, "--") == 0 && eq != std::string::npos) {
                name = a.substr(0, eq);
                value = a.substr(eq + 1);
            }
            if (name == "--install-folder") folder = &o.installFolder;
            else if (name == "--output-root") folder = &o.outputRoot;
            if (folder) {
                if (eq == std::string::npos) {
                    if (i + 1 >= argc) {
                        usageError(a + " needs a folder");
                        return Command::Usage;
                    }
                    value = argv[++i];
                }
                if (value.empty()) {
                    usageError(name + " needs a folder");
                    return Command::Usage;
                }
                *folder = value;
            } else if (a == "--portuguese") {
                o.portuguese = true;
            } else if (a == "-q" || a == "--quiet") {
                o.quiet = true;
            } else if (a == "-h" || a == "--help") {
                return Command::Help;
            } else if (a == "--version") {
                return Command::Version;
            } else {
                usageError("unknown option " + a);
                return Command::Usage;
            }
        } else if (o.project.empty()) {
            o.project = a;
        } else {
            usageError("one project file only (a second one: " + a + ")");
            return Command::Usage;
        }
    }
    if (o.project.empty()) {
        usageError("no project file");
        return Command::Usage;
    }
    return Command::Build;
}

// Makes every path absolute and checks what must exist before a build.
// Returns kExitBuilt when the build can start.
int resolvePaths(Options& o) {
    kv::Platform& os = kv::platform();
    o.project = absolute(o.project);
    FILE* project = os.folderExists(o.project) ? nullptr : os.openFile(o.project, "rb");
    if (!project) {
        const char* why = os.folderExists(o.project) ? "is a folder"
                          : os.fileExists(o.project) ? "cannot be read"
                                                     : "not found";
        std::fprintf(stderr, "error: project file %s: %s\n", shown(o.project).c_str(), why);
        return kExitProject;
    }
    std::fclose(project);
    if (o.installFolder.empty()) o.installFolder = folderOf(os.moduleFileName());
    o.installFolder = absolute(o.installFolder);
    if (!os.folderExists(o.installFolder)) {
        std::fprintf(stderr, "error: install folder not found: %s\n", shown(o.installFolder).c_str());
        return kExitUsage;
    }
#ifdef _WIN32
    if (o.outputRoot.empty()) o.outputRoot = kv::build::builderSettings(o.project).outputRoot;
#endif
    if (o.outputRoot.empty()) o.outputRoot = os.currentFolder();
    o.outputRoot = absolute(o.outputRoot);
    if (!os.folderExists(o.outputRoot)) {
        std::fprintf(stderr, "error: output root not found: %s\n", shown(o.outputRoot).c_str());
        return kExitUsage;
    }
    return kExitBuilt;
}

void printHeader(const Options& o, ConsoleHost& host) {
    host.line(kv::build::buildText(BuildText::Title, o.portuguese));
    host.line("  project:        " + shown(o.project));
    host.line("  install folder: " + shown(o.installFolder));
    host.line("  output root:    " + shown(o.outputRoot));
}

// The build itself, Ctrl+C and termination requests turned into Cancel.
BuildOutcome runPipeline(const Options& o, kv::build::BuildPipeline& pipeline) {
    // The terminal has the bar, a log one line per step: the compressor's own
    // carriage-return lines stay out of both.
    pipeline.setWorkerOutput(nullptr);
    pipeline.begin({o.project, o.installFolder, o.outputRoot});
    g_pipeline = &pipeline;
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    const BuildOutcome outcome = pipeline.run();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    g_pipeline = nullptr;
    return outcome;
}

int exitCodeFor(BuildFailure failure) {
    switch (failure) {
        case BuildFailure::NothingToBuild: return kExitProject;
        case BuildFailure::Source: return kExitSource;
        case BuildFailure::OutputFolder: return kExitOutput;
        case BuildFailure::Compression:
        case BuildFailure::Incomplete:
        case BuildFailure::None: break;
    }
    return kExitBroken;
}

void printSummary(ConsoleHost& host, const kv::build::BuildPipeline& pipeline, double seconds) {
    const BuildFigures& f = host.figures();
    char ratio[32] = "-";
    if (f.bytesIn > 0)
        std::snprintf(ratio, sizeof ratio, "%.1f%%", 100.0 * static_cast<double>(f.bytesOut) /
                                                        static_cast<double>(f.bytesIn));
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", seconds);
    host.line("Summary:");
    host.line("  files:     " + std::to_string(f.files));
    host.line("  bytes in:  " + std::to_string(f.bytesIn));
    host.line("  bytes out: " + std::to_string(f.bytesOut) + " (" + ratio + " of bytes in)");
    host.line(std::string(f.disks ? "  disks:     " : "  cabinets:  ") + std::to_string(f.cabinets));
    if (pipeline.storesFiles()) host.line("  stored:    the cabinets hold the files uncompressed (\"Compress Media\" cleared)");
    if (pipeline.includesWelcome())
        host.line("  welcome:   autorun.inf opens Welcome.exe with " + shown(pipeline.welcomeProject()));
    if (pipeline.discCount() > 0) {
        const std::string last = kv::build::discFolderName(pipeline.discCount());
        host.line("  discs:     " + std::to_string(pipeline.discCount()) + " of " +
                  std::to_string(pipeline.discCapacity()) + " bytes (Disc1" +
                  (pipeline.discCount() > 1 ? " .. " + last : std::string()) + "), " +
                  std::to_string(pipeline.discPlan().cabinetsPerDisc) + " cabinet(s) per disc");
    }
    host.line(std::string("  seconds:   ") + time);
    if (!pipeline.singleImagePath().empty())
        host.line("Single image: " + shown(pipeline.singleImagePath()));
    host.line("Package: " + shown(pipeline.outputFolder()));
}

// Reads the command line, builds, reports; returns the exit code.
int runBuild(int argc, char** argv) {
    Options options;
    switch (parseCommandLine(argc, argv, options)) {
        case Command::Help:
            printHelp();
            return kExitBuilt;
        case Command::Version:
            std::printf("kestrova-build %s\n", KV_VERSION);
            return kExitBuilt;
        case Command::Usage:
            return kExitUsage;
        case Command::Build:
            break;
    }
    const int resolved = resolvePaths(options);
    if (resolved != kExitBuilt) return resolved;

    const auto started = std::chrono::steady_clock::now();
    const bool terminal = KV_ISATTY(KV_FILENO(stdout)) != 0;
    ConsoleHost host(options.portuguese, terminal, options.quiet, options.project);
    kv::build::BuildPipeline pipeline(host);
    host.attach(&pipeline);
    printHeader(options, host);
    const BuildOutcome outcome = runPipeline(options, pipeline);
    host.endBar();

    if (outcome == BuildOutcome::Cancelled) {
        host.line(kv::build::buildText(BuildText::Canceling, options.portuguese));
        std::fprintf(stderr, "error: interrupted; the package folder %s keeps the previous package\n",
                     shown(pipeline.outputFolder()).c_str());
        return kExitInterrupted;
    }
    if (outcome != BuildOutcome::Done) return exitCodeFor(pipeline.failure());
    if (pipeline.closeAtOnce() && !options.quiet)
        std::fprintf(stderr,
                     "warning: the project's [APPINFO] Preview is \"YES\": the package's setup "
                     "runs in preview mode\n");
    bool broken = host.broken();
    if (!pipeline.singleImagePath().empty() && pipeline.singleImageResult() != 1002) {
        std::fprintf(stderr, "error: the single image %s could not be written (result %d)\n",
                     shown(pipeline.singleImagePath()).c_str(), pipeline.singleImageResult());
        broken = true;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    printSummary(host, pipeline, seconds);
    if (broken) return kExitBroken;
    return kExitBuilt;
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
    // The last line of a failed build says what its exit code means; a usage
    // error has said it with the usage.
    if (rc != kExitBuilt && rc != kExitUsage)
        std::fprintf(stderr, "kestrova-build: exit %d: %s\n", rc, exitMeaning(rc));
    kv::setPlatform(nullptr);
    return rc;
}
