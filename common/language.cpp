#include "common/language.h"

#include "common/profile.h"
#include "common/text.h"
#include "platform/platform.h"

namespace kv::language {

// The code pages are those generate.sh writes the files in.
const StockLanguage kStockLanguages[9] = {
    {"English", "english.dat", 1252},   {"Portuguese", "portugues.dat", 1252}, {"German", "german.dat", 1252},
    {"Estonian", "estonian.dat", 1257}, {"French", "french.dat", 1252},        {"Italian", "italian.dat", 1252},
    {"Polish", "polish.dat", 1250},     {"Spanish", "spanish.dat", 1252},      {"Danish", "danish.dat", 1252},
};

namespace {

// "Português" in the ANSI code page of the builder's texts (CP1252).
const char kPortuguesAnsi[] = "Portugu\xEAs";

const char kOwnerSection[] = "PENDING";
const char kOwnerKey[] = "Project";
// Enough for any Windows path; a longer one never matches and is never moved.
const std::size_t kOwnerSize = 1024;

// Sizes: the engine's buffer for the keys it reads (the smaller one where two
// windows read the key); 100, the builder's buffer, for the others.
const KeyInfo kKeys[kLastEngineKey] = {
    {1, 100, "Next >", false, true},
    {2, 100, "< Back", false, true},
    {3, 100, "Cancel", false, true},
    {4, 100, "The Kestrova will install ******** on your computer. To continue, click Next.", true,
     true},
    {5, 100, "Welcome to Kestrova for ********.", true, true},
    {6, 170, "License Agreement", false, true},
    {7, 170, "Please read the following license agreement carefully.", false, true},
    {8, 170, "I &do not accept the terms in the license agreement", false, true},
    {9, 170, "I &accept the terms in the license agreement.", true, true},
    {10, 150, "Yes", false, true},
    {11, 150, "No", false, true},
    {12, 100, "Information", false, true},
    {13, 100, "Please read the following text.", false, true},
    {14, 150, "Customer Information", false, true},
    {15, 150, "Please enter your information.", false, true},
    {16, 150, "User Name:", false, true},
    {17, 150, "Company Name:", false, true},
    {18, 100, "Please enter your name and the name of the company for which you work.", false,
     false},
    {19, 150, "Choose Destination Location", false, true},
    {20, 150, "Select folder where Setup will install files.", false, true},
    {21, 100,
     "To install to this folder, click Next. To install to a different folder, click Browse.",
     false, true},
    {22, 150, "Install ******** to:", true, true},
    {23, 100, "Destination Folder", false, true},
    {24, 100, "You can choose not to install the program by clicking Cancel to exit Setup.", false,
     true},
    {25, 150, "Browse", false, true},
    {26, 150, "Setup Type", false, true},
    {27, 150, "Select the Setup Type to install.", false, true},
    {28, 150,
     "Program will be installed with the most common options. Recommended for most users.",
     false, true},
    {29, 150, "Program will be installed with minimum required options.", false, true},
    {30, 150, "You may choose the options you want to install. Recommended for advanced users.",
     false, true},
    {31, 150, "Typical", false, true},
    {32, 150, "Compact", false, true},
    {33, 150, "Custom", false, true},
    {34, 150, "Select Program Folder", false, true},
    {35, 150, "Please select a program folder.", false, true},
    {36, 150, "E&xisting Folders:", false, true},
    {37, 100, "&Program Folder:", false, false},
    {38, 100,
     "Setup will add program icons to the folder below. Type a new name or select an existing "
     "folder.",
     false, false},
    {39, 150, "Start Copying Files", false, true},
    {40, 150, "Review settings before copying files.", false, true},
    // The window's own text is longer than the 149 characters the key holds;
    // this is the same explanation in a form that fits.
    {41, 150,
     "Setup has enough information to start copying the program files. If you want to review "
     "or change any settings, click Back. Otherwise, click Next.",
     false, true},
    {42, 150, "Current Settings:", false, true},
    {43, 150, "Kestrova Complete", false, true},
    {44, 150,
     "You must restart your system for the configuration changes take effect. Click Yes to "
     "restart now or No if you plan to restart later.",
     false, true},
    {45, 100, "Setup has finished installing the program on your computer.", false, false},
    {46, 100, "Click Finish to exit Setup.", false, false},
    {47, 100, "Choose the options you want, then click Finish.", false, false},
    {48, 150, "Read the readme.txt file", false, true},
    {49, 150, "Run the program", false, true},
    {50, 170,
     "Setup is preparing the Kestrova\xAE"
     " which will guide you through the application setup process. Please wait.",
     false, true},
    // Title of the installation page; the engine also shows it as the first
    // status line when a language file is present.
    {51, 150, "Copying Files", false, true},
    {52, 150, "Please wait, installing files...", false, true},
    {53, 100, "Download Progress:", false, true},
    {54, 100, "Contacting the server...", false, true},
    {55, 100, "Downloading files from Internet...", false, true},
    {56, 150, "Do you wish cancel the installation ?", false, true},
    // The Cancel button's caption once setup is complete: it then reads
    // "Finish" without a language file.
    {57, 100, "Finish", false, true},
    // After the builder's range.
    {58, 150, "Customize your Installation", false, true},
    {59, 150, "Please check the files to install:", false, true},
    {60, 150, "Setup will install ******** in the directory:", true, true},
    {61, 150, "User Information:", false, true},
    {62, 150, "Program Folder:", false, true},
    {63, 150, "Choose destination directory...", false, true},
    {64, 100, "The folder:", false, true},
    {65, 150, "is invalid. Please reenter.", false, true},
    {66, 150, "does not exist. Do you want the folder to be created?", false, true},
    {67, 150, "can not be created. Please double check.", false, true},
    {68, 100, "Estimated time left:", false, true},
    {69, 100, "Transfer Rate:", false, true},
    {70, 50, "%1 Bytes", false, true},
    {71, 50, "%1 KB", false, true},
    {72, 50, "%1 MB", false, true},
    {73, 50, "%1 of %2", false, true},
    {74, 50, "%1 (%2 copied)", false, true},
    {75, 50, "%1 Bytes/Sec", false, true},
    {76, 50, "%1 KB/Sec", false, true},
    {77, 50, "%1 sec", false, true},
    {78, 50, "%1 min", false, true},
    {79, 50, "%1 min %2 sec", false, true},
    {80, 150, "Can't download file.", false, true},
    {81, 100, "Try again ?", false, true},
    {82, 100, "Kestrova Error", false, true},
    {83, 100, "Corvantis Kestrova - Information", false, true},
};

}  // namespace

std::string canonicalName(const std::string& languageName) {
    if (languageName == kPortuguesAnsi) return "Portuguese";
    return languageName;
}

unsigned codePage(const std::string& languageName) {
    const std::string name = canonicalName(languageName);
    for (const auto& l : kStockLanguages)
        if (name == l.name) return l.codePage;
    return 0;
}

const char* stockFileName(const std::string& languageName) {
    const std::string name = canonicalName(languageName);
    for (const auto& l : kStockLanguages)
        if (name == l.name) return l.file;
    return nullptr;
}

const KeyInfo* keyInfo(int key) {
    if (key < kFirstKey || key > kLastEngineKey) return nullptr;
    return &kKeys[key - kFirstKey];
}

bool builtInWhenMissing(int key) { return key > kLastKey || (key >= 53 && key <= 55); }

std::string stockPath(const std::string& installFolder, const std::string& languageName) {
    const char* file = stockFileName(languageName);
    if (!file) return std::string();
    return installFolder + "\\languages\\" + file;
}

std::string projectLanguagePath(const std::string& projectPath) {
    // The last four characters go whatever they are, as the package build
    // does: both must name the same file.
    std::size_t keep = projectPath.size() >= 4 ? projectPath.size() - 4 : 0;
    return projectPath.substr(0, keep) + ".lan";
}

std::string pendingPath(const std::string& installFolder) { return installFolder + "\\temp.lan"; }

std::string pendingOwnerPath(const std::string& installFolder) {
    return installFolder + "\\temp.own";
}

std::string readText(const std::string& file, int key) {
    const KeyInfo* info = keyInfo(key);
    return profile::read(file, kSection, str::decimal(key), info ? info->size : 100);
}

std::array<std::string, kTextCount> readTexts(const std::string& file) {
    std::array<std::string, kTextCount> texts;
    profile::Document doc;
    if (!doc.load(file)) return texts;
    for (int k = kFirstKey; k <= kLastKey; ++k)
        texts[static_cast<std::size_t>(k - kFirstKey)] = doc.get(kSection, str::decimal(k), 100);
    return texts;
}

std::string replaceAppName(const std::string& text, const std::string& appName) {
    const std::string mark = kAppNameMark;
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t at = text.find(mark, pos);
        if (at == std::string::npos) break;
        out.append(text, pos, at - pos);
        out += appName;
        pos = at + mark.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

void discardPending(const std::string& installFolder) {
    Platform& p = platform();
    if (p.fileExists(pendingPath(installFolder))) p.deleteFile(pendingPath(installFolder));
    if (p.fileExists(pendingOwnerPath(installFolder))) p.deleteFile(pendingOwnerPath(installFolder));
}

bool createPending(const std::string& installFolder, const std::string& languageName,
                   const std::string& projectPath) {
    // Only one new project is open at a time: a pending file still here
    // belongs to one that was never saved and can no longer be.
    discardPending(installFolder);
    const std::string stock = stockPath(installFolder, languageName);
    if (stock.empty()) return false;
    Platform& p = platform();
    if (!p.copyFile(stock, pendingPath(installFolder), false)) return false;
    // Without its owner the pending file could not be told apart from a
    // stray one; better no texts than someone else's.
    if (!profile::write(pendingOwnerPath(installFolder), kOwnerSection, kOwnerKey, projectPath)) {
        discardPending(installFolder);
        return false;
    }
    return true;
}

bool pendingBelongsTo(const std::string& installFolder, const std::string& projectPath) {
    if (!platform().fileExists(pendingPath(installFolder))) return false;
    const std::string owner =
        profile::read(pendingOwnerPath(installFolder), kOwnerSection, kOwnerKey, kOwnerSize);
    return !owner.empty() && str::equalsNoCase(owner, projectPath);
}

bool movePendingIntoPlace(const std::string& installFolder, const std::string& projectPath) {
    if (!pendingBelongsTo(installFolder, projectPath)) return false;
    Platform& p = platform();
    if (!p.copyFile(pendingPath(installFolder), projectLanguagePath(projectPath), false))
        return false;  // kept, so the next save tries again
    discardPending(installFolder);
    return true;
}

bool changeLanguage(const std::string& installFolder, const std::string& languageName,
                    const std::string& projectPath) {
    const std::string stock = stockPath(installFolder, languageName);
    if (stock.empty()) return false;
    Platform& p = platform();
    // A stock file that is missing changes nothing: copyFile fails before
    // touching the target.
    if (pendingBelongsTo(installFolder, projectPath))
        return p.copyFile(stock, pendingPath(installFolder), false);
    return p.copyFile(stock, projectLanguagePath(projectPath), false);
}

}  // namespace kv::language
