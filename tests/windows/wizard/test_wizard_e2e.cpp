// The setup wizard clicked through as a user would: packages made here with
// our cabinet writer, setup.exe started in the package folder, its windows
// found by caption and id and driven with window messages, then the machine
// looked at (files, registry, install.log).
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <cstdio>
#include <string>
#include <vector>

#include "common/language.h"
#include "common/profile.h"
#include "platform/win32/win32_platform.h"
#include "tests/windows/unpack_folders.h"
#include "tests/windows/wizard/driver.h"
#include "tests/windows/wizard/package.h"
#include "tests/windows/wizard/setup_fixture.h"

namespace kv::e2e {

std::string g_setup;   // setup.exe under test
std::string g_marker;  // a program that records its command line
// For the package built by kestrova-build (empty: that test is skipped).
std::string g_builder, g_wrenwide, g_unsow;
std::string g_welcome;    // the welcome player (empty: the disc's welcome screen is not tested)
std::string g_languages;  // the stock language files' folder

namespace {

const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string iniValue(const std::string& file, const char* section, const char* key) {
    char buf[1024];
    GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, file.c_str());
    return buf;
}

// The unpacking folder made since `before` that holds `file` (other tests'
// engines may unpack at the same time); empty when there is none.
std::string newUnpackFolderWith(const std::vector<std::string>& before, const std::string& file) {
    for (const std::string& f : unpackFolders())
        if (std::find(before.begin(), before.end(), f) == before.end() && exists(f + file)) return f;
    return std::string();
}

class WizardTest : public SetupTest {
protected:
    WizardTest() : SetupTest("C:\\kvwiz") {}

    void start(unsigned diskSize = 0) {
        ASSERT_TRUE(pkg_->write(g_setup, diskSize));
        ASSERT_TRUE(setup_.start(pkg_->folder() + "\\setup.exe", pkg_->folder()));
    }
    HWND button(int id) const { return child(wizard_, id); }
    HWND item(int id) const { return child(shownPage(wizard_), id); }
    std::string itemText(int id) const { return text(item(id)); }
    void next() { click(button(3)); }
    void back() { click(button(4)); }
    // The program's own message box (captioned with its name).
    HWND waitMessage() { return waitTop(setup_.pid(), "setup", kStep, "#32770"); }
    // Waits for the installation to finish: Cancel becomes Finish.
    bool waitComplete(const std::string& finish = "Finish") {
        return waitUntil([&] { return text(button(1031)) == finish; }, kStart);
    }

    // The package built by kestrova-build from an install folder that holds
    // `engine` (as `engineName`) and the uninstaller.
    std::string buildPackage(const std::string& project, const std::string& engine, const char* engineName,
                             const std::vector<std::pair<const char*, std::string>>& environment = {}) {
        return SetupTest::buildPackage(g_builder, project, {{engine, engineName}, {g_unsow, "unsow.exe"}},
                                       environment);
    }
};

// --- the whole way with the built-in English texts -----------------------------

TEST_F(WizardTest, ClickThroughEveryPageInstallsWhatWasChosen) {
    app("Wizard Flow");
    pkg_->addEntry("app.exe", readBytes(g_marker), node("app.exe"));
    pkg_->addEntry("manual.txt", "the manual\r\n", node("Docs\\manual.txt"));
    pkg_->addEntry("extra.dat", "not wanted\r\n", node("Data\\extra.dat"));
    // License and read-me under names of their own: the pages find them by
    // the file-name part of DS1 and DS2.
    const std::string license = "Flow license, line one.\nLine two.\n";
    const std::string readme = "Flow read-me text.\r\n";
    pkg_->addLoose("Flow-License.txt", license);
    pkg_->addLoose("notes.txt", readme);
    pkg_->addLoose("unsow.exe", "MZ stand-in");
    pkg_->set("DIALOG", "DS1", "Z:\\projects\\flow\\Flow-License.txt");
    pkg_->set("DIALOG", "DS2", "Z:\\projects\\flow\\notes.txt");
    pkg_->set("DIALOG", "COMPLETE4", "1");  // "Run the program" shown ticked
    pkg_->set("FOLDER", "TOTAL", "1");
    pkg_->set("FOLDER", "A0", "Flow App");
    pkg_->set("FOLDER", "B0", "Programs Menu Folder");
    pkg_->set("FOLDER", "C0", "Normal");
    pkg_->set("FOLDER", "D0", "Z:\\projects\\flow\\app.exe");
    pkg_->set("FOLDER", "E0", "<Install Dir>");
    const std::string target = "C:\\KvWizard\\Flow Target";
    removeTree(target);
    RemoveDirectoryA("C:\\KvWizard");
    start();
    ASSERT_TRUE(waitWizard());

    // Welcome.
    ASSERT_TRUE(waitTitle("Welcome to Kestrova for Wizard Flow."));
    EXPECT_EQ(itemText(1003), "The Kestrova will install Wizard Flow on your computer. To continue, click Next.");
    EXPECT_EQ(text(button(3)), "Next >");
    EXPECT_EQ(text(button(4)), "< Back");
    EXPECT_EQ(text(button(1031)), "Cancel");
    EXPECT_FALSE(enabled(button(4)));
    EXPECT_TRUE(visible(item(1026)));  // the picture, hidden in the template
    screenshot("wizard-welcome");
    next();

    // License: Next only while the accept button is chosen.
    ASSERT_TRUE(waitTitle("License Agreement"));
    EXPECT_EQ(itemText(1003), "Please read the following license agreement carefully.");
    EXPECT_EQ(itemText(1006), "Flow license, line one.\r\nLine two.\r\n");
    EXPECT_EQ(itemText(1004), "I &accept the terms in the license agreement.");
    EXPECT_EQ(itemText(1005), "I &do not accept the terms in the license agreement");
    EXPECT_TRUE(checked(item(1005)));
    EXPECT_FALSE(enabled(button(3)));
    EXPECT_TRUE(visible(button(4)) && enabled(button(4)));
    click(item(1004));
    EXPECT_TRUE(waitUntil([&] { return enabled(button(3)); }, kStep));
    click(item(1005));
    EXPECT_TRUE(waitUntil([&] { return !enabled(button(3)); }, kStep));
    click(item(1004));
    ASSERT_TRUE(waitUntil([&] { return enabled(button(3)); }, kStep));
    screenshot("wizard-license");
    next();

    ASSERT_TRUE(waitTitle("Information"));
    EXPECT_EQ(itemText(1003), "Please read the following text.");
    EXPECT_EQ(itemText(1006), readme);
    screenshot("wizard-readme");
    next();

    ASSERT_TRUE(waitTitle("Customer Information"));
    EXPECT_EQ(itemText(1014), "User Name:");
    EXPECT_EQ(itemText(1015), "Company Name:");
    setText(item(1006), "Ada Lovelace");
    setText(item(1007), "Analytical Engines");
    screenshot("wizard-user");
    next();

    // Destination: Browse, an invalid path refused, a missing one created.
    ASSERT_TRUE(waitTitle("Choose Destination Location"));
    EXPECT_EQ(itemText(1004), "Install Wizard Flow to:");
    EXPECT_EQ(itemText(1010), defaultFolder());
    EXPECT_EQ(itemText(1007), "Browse");
    click(item(1007));
    HWND chooser = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (chooser = findDialogWith(setup_.pid(), 14150)) != nullptr; }, kStep));
    EXPECT_EQ(text(chooser), "Corvantis Kestrova");
    EXPECT_EQ(text(child(chooser, 14150)), defaultFolder());
    screenshot("wizard-folder-chooser");
    setText(child(chooser, 14150), "C:\\KvWizard\\Flow|Target");
    click(child(chooser, IDOK));
    HWND box = waitMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), "The folder:\n\nC:\\KvWizard\\Flow|Target\n\nis invalid. Please reenter.");
    click(child(box, IDOK));
    ASSERT_TRUE(waitUntil([&] { return !findTop(setup_.pid(), "setup", "#32770"); }, kStep));
    setText(child(chooser, 14150), target);
    click(child(chooser, IDOK));
    box = waitMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), "The folder:\n\n" + target + "\n\ndoes not exist. Do you want the folder to be created?");
    click(child(box, IDYES));
    ASSERT_TRUE(waitUntil([&] { return itemText(1010) == target; }, kStep));
    EXPECT_FALSE(IsWindow(chooser));
    EXPECT_TRUE(exists(target));
    screenshot("wizard-destination");
    next();

    // Setup type: Custom shows the custom page; Back comes to "Typical".
    ASSERT_TRUE(waitTitle("Setup Type"));
    EXPECT_TRUE(checked(item(1004)));
    click(item(1006));
    ASSERT_TRUE(waitUntil([&] { return checked(item(1006)); }, kStep));
    screenshot("wizard-setup-type");
    next();
    ASSERT_TRUE(waitTitle("Customize your Installation"));
    EXPECT_EQ(itemText(1003), "Please check the files to install:");
    HWND list = item(1007);
    ASSERT_EQ(listViewCount(list), 3);
    EXPECT_EQ(listViewText(list, 0), "app.exe");
    EXPECT_EQ(listViewText(list, 2), "extra.dat");
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(listViewChecked(list, row)) << row;
    back();
    ASSERT_TRUE(waitTitle("Setup Type"));
    EXPECT_TRUE(checked(item(1004)));
    EXPECT_FALSE(checked(item(1006)));
    click(item(1006));
    ASSERT_TRUE(waitUntil([&] { return checked(item(1006)); }, kStep));
    next();
    ASSERT_TRUE(waitTitle("Customize your Installation"));
    ASSERT_TRUE(listViewSetChecked(item(1007), 2, false));
    screenshot("wizard-custom");
    next();

    // Program folder: the application's name at first, a name of our own.
    ASSERT_TRUE(waitTitle("Select Program Folder"));
    EXPECT_EQ(itemText(1006), "Wizard Flow");
    EXPECT_EQ(itemText(1016), "E&xisting Folders:");
    for (const std::string& n : listBoxItems(item(1007))) {
        EXPECT_NE(n.size() >= 3 ? n.substr(n.size() - 3) : n, "lnk") << n;
        EXPECT_NE(n.size() >= 3 ? n.substr(n.size() - 3) : n, "pif") << n;
    }
    setText(item(1006), "Flow Group");
    screenshot("wizard-program-folder");
    next();

    ASSERT_TRUE(waitTitle("Start Copying Files"));
    EXPECT_EQ(itemText(1005), "Current Settings:");
    EXPECT_EQ(itemText(1006),
              "Setup will install Wizard Flow in the directory:\r\n>  " + target +
                  "\r\n\r\nUser Information:\r\n>  Ada Lovelace\r\n>  Analytical Engines\r\n\r\n"
                  "Program Folder:\r\n>  Flow Group");
    screenshot("wizard-start-copying");
    next();

    // Installation, then the complete page.
    EXPECT_TRUE(waitUntil([&] { return !visible(button(3)) && !visible(button(4)); }, kStep));
    if (waitTitle("Copying Files")) screenshot("wizard-installing");
    ASSERT_TRUE(waitComplete());
    ASSERT_TRUE(waitTitle("Kestrova Complete"));
    EXPECT_TRUE(visible(item(1026)));
    EXPECT_FALSE(visible(item(1013)));
    EXPECT_TRUE(visible(item(1014)));
    EXPECT_TRUE(checked(item(1014)));
    EXPECT_EQ(itemText(1014), "Run the program");
    screenshot("wizard-complete");
    click(button(1031));
    EXPECT_EQ(exitCode(), 0u);

    // What was chosen is what was installed.
    EXPECT_EQ(readBytes(target + "\\Docs\\manual.txt"), "the manual\r\n");
    EXPECT_FALSE(exists(target + "\\Data\\extra.dat"));
    EXPECT_FALSE(exists(defaultFolder()));
    const std::string log = target + "\\install.log";
    EXPECT_EQ(iniValue(log, "LOG", "0"), target + "\\app.exe");
    EXPECT_EQ(iniValue(log, "UNINSTALL", "PATH"), std::string(kUninstallKey) + "Wizard Flow");
    EXPECT_EQ(registryValue(HKEY_LOCAL_MACHINE, kUninstallKey + app_, "DisplayName"), "Wizard Flow");
    const std::string appKey = "Software\\Kestrova Tests\\Wizard Flow";
    EXPECT_EQ(registryValue(HKEY_LOCAL_MACHINE, appKey, "PATH"), target);
    EXPECT_EQ(registryValue(HKEY_LOCAL_MACHINE, appKey, "NAME"), "Ada Lovelace");
    EXPECT_EQ(registryValue(HKEY_LOCAL_MACHINE, appKey, "COMPANY"), "Analytical Engines");
    const std::string programs = machine_.specialFolder(2);
    EXPECT_TRUE(exists(programs + "\\Flow Group\\Flow App.lnk")) << programs;
    EXPECT_FALSE(exists(programs + "\\Wizard Flow"));
    // Finish started the program (the run box was ticked).
    EXPECT_TRUE(waitUntil([&] { return exists(target + "\\app.exe.txt"); }, kStep));
    // The installation showed the program group in a folder window.
    EXPECT_TRUE(waitUntil([] { return closeFolderWindows() > 0; }, kStep));
    removeTree(programs + "\\Flow Group");
}

// --- a package made by kestrova-build ------------------------------------------------

TEST_F(WizardTest, PackageBuiltByKestrovaBuildInstallsWithTheWideEngine) {
    if (g_builder.empty() || g_wrenwide.empty() || g_unsow.empty()) GTEST_SKIP() << "no --builder/--wrenwide/--unsow";
    app("Wizard Built");
    pkg_->pages("11001001000");  // welcome, license, destination, start
    pkg_->addEntry("app.exe", readBytes(g_marker), node("app.exe"));
    pkg_->addEntry("manual.txt", "the manual\r\n", node("Docs\\manual.txt"));
    pkg_->addLoose("EULA.txt", "Built license.\r\n");
    pkg_->set("DIALOG", "DS1", pkg_->sources() + "\\EULA.txt");
    pkg_->set("BUILD", "1", "Package");
    pkg_->set("BUILD", "3", "Windows 2000 Style - Wrenkit 176kb");
    pkg_->set("BUILD", "4", "0");
    pkg_->set("BUILD", "5", "1");
    const std::string package = buildPackage("Built", g_wrenwide, "wrenwide.exe");
    ASSERT_FALSE(package.empty());
    ASSERT_TRUE(exists(package + "setup.exe"));
    EXPECT_EQ(readBytes(package + "setup.exe"), readBytes(g_wrenwide));

    ASSERT_TRUE(setup_.start(package + "setup.exe", package));
    ASSERT_TRUE(waitWizard());
    ASSERT_TRUE(waitTitle("Welcome to Kestrova for Wizard Built."));
    next();
    ASSERT_TRUE(waitTitle("License Agreement"));
    EXPECT_EQ(itemText(1006), "Built license.\r\n");
    click(item(1004));
    ASSERT_TRUE(waitUntil([&] { return enabled(button(3)); }, kStep));
    next();
    ASSERT_TRUE(waitTitle("Choose Destination Location"));
    next();
    ASSERT_TRUE(waitTitle("Start Copying Files"));
    next();
    ASSERT_TRUE(waitComplete());
    click(button(1031));
    EXPECT_EQ(exitCode(), 0u);

    EXPECT_EQ(readBytes(defaultFolder() + "\\app.exe"), readBytes(g_marker));
    EXPECT_EQ(readBytes(defaultFolder() + "\\Docs\\manual.txt"), "the manual\r\n");
    EXPECT_EQ(readBytes(defaultFolder() + "\\data.tag"), readBytes(root_ + "\\Built.psi"));
    const std::string log = defaultFolder() + "\\install.log";
    EXPECT_EQ(iniValue(log, "LOG", "0"), defaultFolder() + "\\app.exe");
    EXPECT_EQ(iniValue(log, "LOG", "1"), defaultFolder() + "\\Docs\\manual.txt");
    // The real uninstaller went into the system folder.
    EXPECT_EQ(readBytes(machine_.systemFolder() + "\\unsow.exe"), readBytes(g_unsow));
    EXPECT_EQ(registryValue(HKEY_LOCAL_MACHINE, kUninstallKey + app_, "UninstallString"),
              machine_.systemFolder() + "\\unsow.exe \"" + defaultFolder() + "\\\\install.log\"");
}

// --- texts from a language file, and the cancel question ---------------------------

TEST_F(WizardTest, LanguageFileTextsEveryWindowAndTheCancelQuestion) {
    app("Wizard Lingo");
    // Each key says its own number; the keys that take the application name
    // carry the mark.
    std::string lan = "[LANGUAGE]\r\n";
    for (int k = 1; k <= 57; ++k) {
        lan += std::to_string(k) + "=L" + std::to_string(k);
        if (k == 4 || k == 5 || k == 9 || k == 22) lan += " ********";
        lan += "\r\n";
    }
    pkg_->languageFile(lan);
    pkg_->addEntry("app.exe", "x", node("app.exe"));
    pkg_->addLoose("unsow.exe", "MZ stand-in");
    start();

    HWND prep = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (prep = findDialogWith(setup_.pid(), 1009)) != nullptr; }, kStart));
    EXPECT_EQ(text(prep), "Corvantis Kestrova");
    EXPECT_EQ(text(child(prep, 1004)), "L50");
    EXPECT_EQ(text(child(prep, IDCANCEL)), "L3");
    // At the bottom right of the screen, 40 pixels above its lower edge.
    RECT r;
    GetWindowRect(prep, &r);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN) - 40);
    screenshot("prepare-language");

    ASSERT_TRUE(waitWizard());
    ASSERT_TRUE(waitTitle("L5 Wizard Lingo"));
    EXPECT_EQ(itemText(1003), "L4 Wizard Lingo");
    EXPECT_EQ(text(button(3)), "L1");
    EXPECT_EQ(text(button(4)), "L2");
    EXPECT_EQ(text(button(1031)), "L3");
    next();
    ASSERT_TRUE(waitTitle("L6"));
    EXPECT_EQ(itemText(1003), "L7");
    EXPECT_EQ(itemText(1005), "L8");
    EXPECT_EQ(itemText(1004), "L9 Wizard Lingo");
    click(item(1004));
    ASSERT_TRUE(waitUntil([&] { return enabled(button(3)); }, kStep));
    next();
    ASSERT_TRUE(waitTitle("L12"));
    EXPECT_EQ(itemText(1003), "L13");
    next();
    ASSERT_TRUE(waitTitle("L14"));
    EXPECT_EQ(itemText(1003), "L15");
    EXPECT_EQ(itemText(1014), "L16");
    EXPECT_EQ(itemText(1015), "L17");
    next();
    ASSERT_TRUE(waitTitle("L19"));
    EXPECT_EQ(itemText(1003), "L20");
    EXPECT_EQ(itemText(1004), "L22 Wizard Lingo");
    EXPECT_EQ(itemText(1007), "L25");
    next();
    ASSERT_TRUE(waitTitle("L26"));
    EXPECT_EQ(itemText(1003), "L27");
    EXPECT_EQ(itemText(1004), "L31");
    EXPECT_EQ(itemText(1017), "L28");
    EXPECT_EQ(itemText(1005), "L32");
    EXPECT_EQ(itemText(1018), "L29");
    EXPECT_EQ(itemText(1006), "L33");
    EXPECT_EQ(itemText(1019), "L30");
    click(item(1006));
    ASSERT_TRUE(waitUntil([&] { return checked(item(1006)); }, kStep));
    next();
    // A language file made before the custom page's keys: its built-in
    // English, not another language's text.
    ASSERT_TRUE(waitTitle("Customize your Installation"));
    EXPECT_EQ(itemText(1003), "Please check the files to install:");
    next();
    ASSERT_TRUE(waitTitle("L34"));
    EXPECT_EQ(itemText(1003), "L35");
    EXPECT_EQ(itemText(1016), "L36");
    next();
    ASSERT_TRUE(waitTitle("L39"));
    EXPECT_EQ(itemText(1003), "L40");
    EXPECT_EQ(itemText(1004), "L41");
    EXPECT_EQ(itemText(1005), "L42");
    EXPECT_EQ(text(button(3)), "L1");
    EXPECT_EQ(text(button(1031)), "L3");

    // Cancel asks; "No" goes back to the page, "Yes" ends setup.
    click(button(1031));
    HWND question = waitTop(setup_.pid(), "Corvantis Kestrova", kStep, "#32770");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(text(child(question, 1004)), "L56");
    EXPECT_EQ(text(child(question, IDCANCEL)), "L10");  // "Yes" is button 2
    EXPECT_EQ(text(child(question, IDOK)), "L11");      // "No" is button 1
    screenshot("cancel-question");
    // "No" has the focus: Enter answers it.
    pressKey(question, VK_RETURN);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(question); }, kStep));
    EXPECT_TRUE(setup_.running());
    EXPECT_EQ(pageTitle(wizard_), "L39");
    click(button(1031));
    question = waitTop(setup_.pid(), "Corvantis Kestrova", kStep, "#32770");
    ASSERT_NE(question, nullptr);
    click(child(question, IDCANCEL));
    EXPECT_EQ(exitCode(), 0u);
    EXPECT_FALSE(exists(defaultFolder()));
}

// --- a stock language on every window ----------------------------------------------------

// A package in one of the stock languages, clicked through every page with
// the system's ANSI code page Western (Wine's default here): each control
// read back as wide characters must show its key's text in the file's code
// page, and no window may show the English or Portuguese text of a key
// where the language has its own.
class StockLanguageTest : public WizardTest {
protected:
    struct Stock {
        const char* language;
        const char* file;
        unsigned codePage;
    };
    void useLanguage(const Stock& stock) {
        stock_ = stock;
        ASSERT_FALSE(g_languages.empty()) << "--languages= not given";
        const std::string bytes = readBytes(g_languages + "\\" + stock.file);
        ASSERT_FALSE(bytes.empty()) << stock.file;
        pkg_->languageFile(bytes);
        pkg_->set("APPINFO", "Language", stock.language);
        own_.loadText(bytes);
        profile::Document english, portuguese;
        english.loadText(readBytes(g_languages + "\\english.dat"));
        portuguese.loadText(readBytes(g_languages + "\\portugues.dat"));
        foreign_.clear();
        for (int k = 1; k <= language::kLastEngineKey; ++k)
            for (const profile::Document* other : {&english, &portuguese}) {
                const std::wstring o = shown(*other, k, 1252);
                if (!o.empty() && o != t(k)) foreign_.push_back({k, o});
            }
    }
    // A key's text as the windows should show it.
    std::wstring t(int key) const { return shown(own_, key, stock_.codePage); }
    std::wstring shown(const profile::Document& d, int key, unsigned codePage) const {
        return fromCodePage(language::replaceAppName(d.get("LANGUAGE", std::to_string(key), 1000), app_), codePage);
    }

    bool waitPage(int titleKey) {
        return waitUntil([&] { return wideText(item(1002)) == t(titleKey); }, kStep);
    }
    // Controls of `window` by id and the key each shows.
    void expectKeys(HWND window, std::initializer_list<std::pair<int, int>> idKeys) {
        for (const auto& ik : idKeys)
            EXPECT_EQ(wideText(child(window, ik.first)), t(ik.second)) << "control " << ik.first << ", key " << ik.second;
    }
    // No visible text of `window` (with all it holds) is another language's.
    void expectNoForeignText(HWND window, const std::string& where) {
        std::vector<HWND> shownWindows = visibleDescendants(window);
        shownWindows.push_back(window);
        for (HWND h : shownWindows) {
            const std::wstring w = wideText(h);
            for (const auto& f : foreign_)
                EXPECT_NE(w, f.second) << where << ": the English or Portuguese text of key " << f.first;
        }
    }
    // The whole way: the preparation window, every page, the chooser's
    // question, the custom page, the cancel question, the installation and
    // the complete page.
    void clickThrough(const std::string& shot) {
        start();
        HWND prep = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (prep = findDialogWith(setup_.pid(), 1009)) != nullptr; }, kStart));
        expectKeys(prep, {{1004, 50}, {IDCANCEL, 3}});
        ASSERT_TRUE(waitWizard());
        const HWND frame = wizard_;
        const auto page = [&] { return shownPage(frame); };
        const auto check = [&](int titleKey, std::initializer_list<std::pair<int, int>> idKeys, const char* name) {
            ASSERT_TRUE(waitPage(titleKey)) << name;
            expectKeys(page(), idKeys);
            expectNoForeignText(frame, name);
        };

        check(5, {{1003, 4}}, "welcome");
        expectKeys(frame, {{3, 1}, {4, 2}, {1031, 3}});
        screenshot(shot + "-welcome");
        next();
        check(6, {{1003, 7}, {1004, 9}, {1005, 8}}, "license");
        click(item(1004));
        ASSERT_TRUE(waitUntil([&] { return enabled(button(3)); }, kStep));
        next();
        check(12, {{1003, 13}}, "readme");
        next();
        check(14, {{1003, 15}, {1014, 16}, {1015, 17}}, "user");
        setText(item(1006), "Ann");
        setText(item(1007), "Shop");
        next();
        check(19, {{1003, 20}, {1004, 22}, {1007, 25}}, "destination");

        // The chooser's prompt, and its question about a path it refuses.
        click(item(1007));
        HWND chooser = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (chooser = findDialogWith(setup_.pid(), 14150)) != nullptr; }, kStep));
        bool prompt = false;
        for (HWND h : visibleDescendants(chooser)) prompt = prompt || wideText(h) == t(63);
        EXPECT_TRUE(prompt) << "the chooser's prompt";
        setText(child(chooser, 14150), "C:\\Kv|Bad");
        click(child(chooser, IDOK));
        HWND box = waitMessage();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(wideText(child(box, 0xFFFF)), t(64) + L"\n\nC:\\Kv|Bad\n\n" + t(65));
        screenshot(shot + "-chooser-question");
        click(child(box, IDOK));
        ASSERT_TRUE(waitUntil([&] { return !IsWindow(box); }, kStep));
        click(child(chooser, IDCANCEL));
        ASSERT_TRUE(waitUntil([&] { return !IsWindow(chooser); }, kStep));
        next();

        check(26, {{1003, 27}, {1004, 31}, {1017, 28}, {1005, 32}, {1018, 29}, {1006, 33}, {1019, 30}}, "setup type");
        click(item(1006));
        ASSERT_TRUE(waitUntil([&] { return checked(item(1006)); }, kStep));
        next();
        check(58, {{1003, 59}}, "custom");
        screenshot(shot + "-custom");
        next();
        check(34, {{1003, 35}, {1016, 36}}, "program folder");
        next();
        check(39, {{1003, 40}, {1004, 41}, {1005, 42}}, "start copying");
        const std::wstring summary = wideText(item(1006));
        EXPECT_EQ(summary.rfind(t(60) + L"\r\n>  ", 0), 0u) << "summary";
        EXPECT_NE(summary.find(L"\r\n" + t(61) + L"\r\n>  Ann\r\n>  Shop\r\n"), std::wstring::npos);
        EXPECT_NE(summary.find(L"\r\n" + t(62) + L"\r\n>  "), std::wstring::npos);
        screenshot(shot + "-start");

        // Cancel asks in the language; "No" (the default) goes on.
        click(button(1031));
        HWND question = waitTop(setup_.pid(), "Corvantis Kestrova", kStep, "#32770");
        ASSERT_NE(question, nullptr);
        expectKeys(question, {{1004, 56}, {IDCANCEL, 10}, {IDOK, 11}});
        expectNoForeignText(question, "cancel question");
        pressKey(question, VK_RETURN);
        ASSERT_TRUE(waitUntil([&] { return !IsWindow(question); }, kStep));
        next();

        // The installation, then the complete page.
        ASSERT_TRUE(waitUntil([&] { return wideText(button(1031)) == t(57); }, kStart));
        check(43, {}, "complete");
        screenshot(shot + "-complete");
        click(button(1031));
        EXPECT_EQ(exitCode(), 0u);
        EXPECT_EQ(readBytes(defaultFolder() + "\\app.exe"), "the app");
    }
    void standardPackage(const char* name) {
        app(name);
        pkg_->pages("11111111101");
        pkg_->addEntry("app.exe", "the app", node("app.exe"));
        pkg_->addLoose("license.txt", "License text.\r\n");
        pkg_->addLoose("readme.txt", "Read-me text.\r\n");
        pkg_->addLoose("unsow.exe", "MZ stand-in");
    }

    Stock stock_ = {};
    profile::Document own_;
    std::vector<std::pair<int, std::wstring>> foreign_;
};

TEST_F(StockLanguageTest, GermanPackageSpeaksGermanOnEveryWindow) {
    standardPackage("Deutsch Probe");
    useLanguage({"German", "german.dat", 1252});
    ASSERT_FALSE(HasFatalFailure());
    // The installation page's texts, caught on the way past.
    clickThrough("language-german");
}

// Polish is written in code page 1250; the system here is Western (1252),
// where the same bytes are other letters ("\xA3\xB9" is "£¹", not "Łą").
TEST_F(StockLanguageTest, PolishPackageShowsPolishLettersOnAWesternSystem) {
    ASSERT_EQ(GetACP(), 1252u) << "this test wants a Western system";
    standardPackage("Polski Test");
    useLanguage({"Polish", "polish.dat", 1250});
    ASSERT_FALSE(HasFatalFailure());
    // The letters the Western code page lacks are among those checked.
    EXPECT_NE(t(58).find(L'\x0119'), std::wstring::npos);  // "ę" of "instalację"
    clickThrough("language-polish");
}

// --- page lists ------------------------------------------------------------------------

TEST_F(WizardTest, WelcomeAndDestinationOnlyThenInstallationAndCompletePage) {
    app("Wizard Short");
    pkg_->pages("10001000000");  // [DIALOG] 10 off: the complete page still comes
    pkg_->addEntry("app.exe", readBytes(g_marker), node("app.exe"));
    pkg_->addLoose("unsow.exe", "MZ stand-in");
    pkg_->set("DIALOG", "COMPLETE6", "1");  // Finish starts the program without a tick
    start();
    // One cabinet: a second before the bar starts, 40 steps of 50 ms to fill
    // it, whatever the cabinet's size.
    ASSERT_TRUE(waitUntil([&] { return findDialogWith(setup_.pid(), 1009) != nullptr; }, kStart));
    const DWORD shown = GetTickCount();
    ASSERT_TRUE(waitWizard());
    EXPECT_GE(GetTickCount() - shown, 2800u);
    ASSERT_TRUE(waitTitle("Welcome to Kestrova for Wizard Short."));
    next();
    ASSERT_TRUE(waitTitle("Choose Destination Location"));
    EXPECT_TRUE(visible(button(4)) && enabled(button(4)));
    back();
    ASSERT_TRUE(waitTitle("Welcome to Kestrova for Wizard Short."));
    EXPECT_FALSE(visible(button(4)));
    next();
    ASSERT_TRUE(waitTitle("Choose Destination Location"));
    next();  // straight into the installation
    EXPECT_TRUE(waitUntil([&] { return !visible(button(3)) && !visible(button(4)); }, kStep));
    ASSERT_TRUE(waitComplete());
    ASSERT_TRUE(waitTitle("Kestrova Complete"));
    EXPECT_FALSE(visible(item(1013)));
    EXPECT_FALSE(visible(item(1014)));
    click(button(1031));
    EXPECT_EQ(exitCode(), 0u);
    EXPECT_TRUE(exists(defaultFolder() + "\\app.exe"));
    EXPECT_TRUE(waitUntil([&] { return exists(defaultFolder() + "\\app.exe.txt"); }, kStep));
}

TEST_F(WizardTest, CompactInstallsOnlyTheSetupTypeFiles) {
    app("Wizard Compact");
    pkg_->pages("00000100000");
    pkg_->addEntry("app.exe", "program", node("app.exe"));
    pkg_->addEntry("help.txt", "help", node("help.txt"));
    pkg_->addLoose("unsow.exe", "MZ stand-in");
    pkg_->set("SETUPTYPE", "TOTAL", "1");
    pkg_->set("SETUPTYPE", "A0", "app.exe");
    start();
    ASSERT_TRUE(waitWizard());
    ASSERT_TRUE(waitTitle("Setup Type"));
    click(item(1005));
    ASSERT_TRUE(waitUntil([&] { return checked(item(1005)); }, kStep));
    next();
    ASSERT_TRUE(waitComplete());
    click(button(1031));
    EXPECT_EQ(exitCode(), 0u);
    EXPECT_EQ(readBytes(defaultFolder() + "\\app.exe"), "program");
    EXPECT_FALSE(exists(defaultFolder() + "\\help.txt"));
}

TEST_F(WizardTest, NoPageSwitchedOnSaysNoDialogsConfigured) {
    app("Wizard Empty");
    pkg_->pages("00000000000");
    pkg_->addEntry("app.exe", "x", node("app.exe"));
    start();
    HWND box = waitTop(setup_.pid(), "setup", kStart, "#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), "No dialogs configured!");
    screenshot("no-dialogs");
    click(child(box, IDOK));
    EXPECT_EQ(exitCode(), 0u);
    EXPECT_FALSE(exists(defaultFolder()));
}

// --- start-up: data file and requirements ------------------------------------------

TEST_F(WizardTest, NoDataFileSaysSoAndEnds) {
    app("Wizard Nothing");
    ASSERT_TRUE(pkg_->write(g_setup));
    ASSERT_TRUE(DeleteFileA((pkg_->folder() + "\\data.tag").c_str()));
    ASSERT_TRUE(setup_.start(pkg_->folder() + "\\setup.exe", pkg_->folder()));
    HWND box = waitMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), "Data file not found...");
    click(child(box, IDOK));
    EXPECT_EQ(exitCode(), 0u);
}

TEST_F(WizardTest, PlatformRequirementNotMetEndsAfterItsMessage) {
    app("Wizard Platform");
    pkg_->set("SYSTEM", "7", "windows nt");  // not one of the texts: no platform qualifies
    pkg_->addEntry("app.exe", "x", node("app.exe"));
    start();
    HWND box = waitTop(setup_.pid(), "setup", kStart, "#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), "This program only works with WindowsOS.");
    click(child(box, IDOK));
    EXPECT_EQ(exitCode(), 0u);
    EXPECT_FALSE(exists(defaultFolder()));
}

TEST_F(WizardTest, ResolutionWarningAboveTheBackgroundThenTheWizard) {
    app("Wizard Screen");
    pkg_->set("MAINWINDOW", "BackGround", "SIM");
    pkg_->set("SYSTEM", "6", "1280x1024");  // the virtual screen is 1024 x 768
    pkg_->set("SYSTEM", "4", "Please select a graphic-mode with a higher resolution!");
    pkg_->addEntry("app.exe", "x", node("app.exe"));
    start();
    HWND box = waitTop(setup_.pid(), "setup", kStart, "#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), "Please select a graphic-mode with a higher resolution!");
    // Owned by the topmost background window, so it is not hidden behind it.
    HWND background = findTop(setup_.pid(), "Corvantis Kestrova", "KestrovaBackground");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(GetWindow(box, GW_OWNER), background);
    click(child(box, IDOK));
    ASSERT_TRUE(waitWizard());  // a warning only
    pressKey(wizard_, VK_ESCAPE);
    EXPECT_EQ(exitCode(), 0u);
}

// --- destination page ------------------------------------------------------------------

TEST_F(WizardTest, EarlierInstallationIsProposedAndTheCloseBoxEndsAtOnce) {
    app("Wizard Earlier");
    pkg_->pages("00001000000");
    pkg_->addEntry("app.exe", "x", node("app.exe"));
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (kUninstallKey + app_).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::string uninstall = "C:\\windows\\system32\\unsow.exe \"C:\\Apps\\Wizard Earlier\\\\install.log\"";
    RegSetValueExA(key, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(uninstall.c_str()),
                   static_cast<DWORD>(uninstall.size() + 1));
    RegCloseKey(key);
    start();
    ASSERT_TRUE(waitWizard());
    ASSERT_TRUE(waitTitle("Choose Destination Location"));
    EXPECT_EQ(itemText(1010), "C:\\Apps\\Wizard Earlier");
    closeWindow(wizard_);
    EXPECT_EQ(exitCode(), 0u);
    EXPECT_FALSE(exists("C:\\Apps\\Wizard Earlier"));
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, (kUninstallKey + app_).c_str());
}

TEST_F(WizardTest, LongFolderIsShortenedAndEscEndsAtOnce) {
    app("Wizard Long");
    const std::string name(70, 'x');
    pkg_->set("APPINFO", "5", "<Program Files>\\" + name);
    pkg_->pages("00001000000");
    pkg_->addEntry("app.exe", "x", node("app.exe"));
    start();
    ASSERT_TRUE(waitWizard());
    ASSERT_TRUE(waitTitle("Choose Destination Location"));
    const std::string folder = "C:\\Program Files\\" + name;
    EXPECT_EQ(itemText(1010), folder.substr(0, 60) + "...");
    pressKey(wizard_, VK_ESCAPE);
    EXPECT_EQ(exitCode(), 0u);
}

// --- restart question --------------------------------------------------------------------

TEST_F(WizardTest, RestartQuestionAnsweredNoOpensNothing) {
    app("Wizard Restart");
    pkg_->pages("10000000000");
    pkg_->addEntry("app.exe", readBytes(g_marker), node("app.exe"));
    pkg_->addLoose("unsow.exe", "MZ stand-in");
    pkg_->set("DIALOG", "COMPLETE2", "0");  // restart
    pkg_->set("DIALOG", "COMPLETE6", "1");  // would start the program on the other path
    start();
    ASSERT_TRUE(waitWizard());
    next();
    ASSERT_TRUE(waitComplete());
    click(button(1031));
    HWND question = waitTop(setup_.pid(), "Corvantis Kestrova - Information", kStep, "#32770");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(text(child(question, 1003)),
              "You must restart your system for the configuration changes take effect. Click Yes to restart now "
              "or No if you plan to restart later.");
    EXPECT_EQ(text(child(question, IDOK)), "Yes");
    EXPECT_EQ(text(child(question, IDCANCEL)), "No");
    screenshot("restart-question");
    click(child(question, IDCANCEL));
    EXPECT_EQ(exitCode(), 0u);
    Sleep(1500);
    EXPECT_FALSE(exists(defaultFolder() + "\\app.exe.txt"));
}

// 80 KB that do not compress: ice1.cab spans three 30 KB disks.
std::string noise(std::size_t size) {
    std::string s(size, '\0');
    unsigned x = 2463534242u;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return s;
}

// --- internet entries ------------------------------------------------------------------

// A one-file HTTP server on 127.0.0.1 for the download tests.
class HttpServer {
public:
    explicit HttpServer(const std::string& body) : body_(body) {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        int len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        listen(listener_, 4);
        thread_ = std::thread([this] { serve(); });
    }
    ~HttpServer() {
        closesocket(listener_);
        thread_.join();
        WSACleanup();
    }
    int port() const { return port_; }
    int requests() const { return requests_.load(); }

private:
    void serve() {
        while (true) {
            SOCKET c = accept(listener_, nullptr, nullptr);
            if (c == INVALID_SOCKET) return;
            std::string request;
            char buf[1024];
            int n;
            while (request.find("\r\n\r\n") == std::string::npos && (n = recv(c, buf, sizeof buf, 0)) > 0)
                request.append(buf, n);
            ++requests_;
            std::string answer = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                 std::to_string(body_.size()) + "\r\n\r\n" + body_;
            send(c, answer.data(), static_cast<int>(answer.size()), 0);
            shutdown(c, SD_SEND);
            closesocket(c);
        }
    }
    std::string body_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::thread thread_;
};

TEST_F(WizardTest, InternetEntryIsFetchedWithTheDownloadControls) {
    app("Wizard Web");
    pkg_->pages("10000000100");  // [DIALOG] 8: the installation page is seen
    const std::string body = noise(5000);
    HttpServer server(body);
    const std::string address = "http://127.0.0.1:" + std::to_string(server.port()) + "/files/data.bin";
    pkg_->addEntry("app.exe", "program", node("app.exe"));
    pkg_->addWebEntry(address, node("web\\" + address));
    pkg_->addLoose("unsow.exe", "MZ stand-in");
    start();
    ASSERT_TRUE(waitWizard());
    next();
    // The page polls the download every 3 seconds: its controls stay up that long.
    ASSERT_TRUE(waitUntil([&] { return visible(item(1024)); }, kStep));
    EXPECT_EQ(itemText(1024), "Download Progress:");
    EXPECT_TRUE(visible(item(1023)));
    EXPECT_EQ(itemText(1004), "Downloading files from Internet...");
    EXPECT_EQ(itemText(1005), address);
    screenshot("wizard-download");
    ASSERT_TRUE(waitComplete());
    click(button(1031));
    EXPECT_EQ(exitCode(), 0u);
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(readBytes(defaultFolder() + "\\web\\data.bin"), body);
    EXPECT_EQ(iniValue(defaultFolder() + "\\install.log", "RTYPE", "QUELDARA"), "NAO");
}

TEST_F(WizardTest, FailedDownloadAsksAndNoSkipsTheEntry) {
    app("Wizard Web Fail");
    pkg_->pages("10000000000");
    // A port nobody listens on: the connection is refused.
    int port;
    {
        HttpServer closed("");
        port = closed.port();
    }
    const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/files/data.bin";
    pkg_->addEntry("app.exe", "program", node("app.exe"));
    pkg_->addWebEntry(address, node("web\\" + address));
    pkg_->addLoose("unsow.exe", "MZ stand-in");
    start();
    ASSERT_TRUE(waitWizard());
    next();
    HWND retry = waitTop(setup_.pid(), "Kestrova Error", kStart, "#32770");
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(messageBoxText(retry), "Can't download file.\nTry again ?");
    screenshot("download-retry");
    click(child(retry, IDNO));
    ASSERT_TRUE(waitComplete());
    click(button(1031));
    EXPECT_EQ(exitCode(), 0u);
    // Nothing was fetched (the worker may leave the empty file it made).
    const std::string fetched = readBytes(defaultFolder() + "\\web\\data.bin");
    EXPECT_TRUE(fetched.empty() || fetched == "<missing>") << fetched.size();
    // The finishing routine still ran.
    EXPECT_EQ(iniValue(defaultFolder() + "\\install.log", "RTYPE", "QUELDARA"), "NAO");
}

// --- preparation: multi-disk sets, the player, the splash picture --------------------------

TEST_F(WizardTest, MultiDiskSetAsksForTheMissingDiskAndGoesOnWithOk) {
    app("Wizard Disks");
    pkg_->pages("10000000000");
    const std::string big = noise(80 * 1024);
    pkg_->addEntry("big.dat", big, node("big.dat"));
    ASSERT_TRUE(pkg_->write(g_setup, 30000));
    ASSERT_TRUE(exists(pkg_->folder() + "\\multi3.cab"));
    const std::string held = "C:\\kvwiz\\" + name_ + "\\multi2.cab";
    ASSERT_TRUE(MoveFileA((pkg_->folder() + "\\multi2.cab").c_str(), held.c_str()));
    const std::vector<std::string> before = unpackFolders();
    ASSERT_TRUE(setup_.start(pkg_->folder() + "\\setup.exe", pkg_->folder()));

    HWND box = waitTop(setup_.pid(), "setup", kStart, "#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), "Please insert next disk...");
    EXPECT_NE(child(box, IDCANCEL), nullptr);
    screenshot("next-disk");
    ASSERT_TRUE(MoveFileA(held.c_str(), (pkg_->folder() + "\\multi2.cab").c_str()));
    click(child(box, IDOK));
    ASSERT_TRUE(waitWizard());
    // Unpacked into a new folder of this run, which goes when setup ends.
    const std::string folder = newUnpackFolderWith(before, "big.dat");
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(readBytes(folder + "big.dat"), big);
    EXPECT_TRUE(exists(folder + "ice1.cab"));
    EXPECT_FALSE(exists(tempFolder() + "ice1.cab"));
    pressKey(wizard_, VK_ESCAPE);
    EXPECT_EQ(exitCode(), 0u);
    EXPECT_FALSE(exists(folder)) << folder;
}

TEST_F(WizardTest, MultiDiskCancelOnTheMissingDiskEndsSetup) {
    app("Wizard No Disk");
    pkg_->pages("10000000000");
    pkg_->addEntry("big.dat", noise(80 * 1024), node("big.dat"));
    ASSERT_TRUE(pkg_->write(g_setup, 30000));
    ASSERT_TRUE(DeleteFileA((pkg_->folder() + "\\multi2.cab").c_str()));
    const std::vector<std::string> before = unpackFolders();
    ASSERT_TRUE(setup_.start(pkg_->folder() + "\\setup.exe", pkg_->folder()));
    HWND box = waitTop(setup_.pid(), "setup", kStart, "#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), "Please insert next disk...");
    // The first disk's part of ice1.cab is being unpacked into the run's folder.
    const std::string folder = newUnpackFolderWith(before, "ice1.cab");
    EXPECT_FALSE(folder.empty());
    click(child(box, IDCANCEL));
    EXPECT_EQ(exitCode(), 0u);
    EXPECT_EQ(findTop(setup_.pid(), app_ + " - Kestrova"), nullptr);
    // Ended at once, and nothing of the run left behind.
    if (!folder.empty()) EXPECT_FALSE(exists(folder)) << folder;
}

// A "CD-ROM" package larger than its disc (a small disc set for the test)
// built by kestrova-build: one folder per disc. A folder stands for the drive:
// it shows disc 1, setup asks for the next disc, the test puts disc 2 in its
// place (setup.exe, running, stays as a real drive would page it from memory)
// and answers OK; the wizard installs every file.
TEST_F(WizardTest, TwoDiscCdRomPackageAsksForTheSecondDiscAndInstalls) {
    if (g_builder.empty() || g_unsow.empty()) GTEST_SKIP() << "no --builder/--unsow";
    app("Wizard Discs");
    pkg_->pages("10000001000");  // welcome, start copying
    const std::string big = noise(300 * 1024), more = noise(200 * 1024).substr(1000);
    pkg_->addEntry("app.exe", readBytes(g_marker), node("app.exe"));
    pkg_->addEntry("big.dat", big, node("Data\\big.dat"));
    pkg_->addEntry("more.dat", more, node("Data\\more.dat"));
    pkg_->set("BUILD", "1", "CD-ROM");
    pkg_->set("BUILD", "4", "1");
    pkg_->set("BUILD", "5", "0");
    const std::string drive = root_ + "\\drive";
    CreateDirectoryA(drive.c_str(), nullptr);

    // A disc that holds setup's files and about half the cabinets' data.
    const uint64_t data = big.size() + more.size() + readBytes(g_marker).size() + readBytes(g_unsow).size();
    const uint64_t disc = (readBytes(g_setup).size() + 2047) / 2048 * 2048 + 128 * 1024 + 16 * 1024 + data / 2 +
                          32 * 1024;
    const std::string package = buildPackage("Discs", g_setup, "setup.exe", {{"KV_TEST_DISC_SIZE", std::to_string(disc)}});
    ASSERT_FALSE(package.empty());
    for (const char* f : {"setup.exe", "autorun.inf", "data.tag", "file1.CAB"})
        EXPECT_TRUE(exists(package + "Disc1\\" + f)) << f;
    for (const char* f : {"data.tag", "file2.CAB"}) EXPECT_TRUE(exists(package + "Disc2\\" + f)) << f;
    EXPECT_FALSE(exists(package + "Disc2\\setup.exe"));
    ASSERT_FALSE(exists(package + "Disc3\\data.tag")) << "three discs: the disc size is off";
    EXPECT_EQ(iniValue(package + "Disc1\\autorun.inf", "Autorun", "OPEN"), "setup.exe");

    const auto insert = [&](const char* which, bool keepSetup) {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((drive + "\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const std::string n = fd.cFileName;
                // What setup holds open (its program, the cabinet it reads)
                // stays: a real drive would fail reads of it instead.
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(keepSetup && n == "setup.exe"))
                    DeleteFileA((drive + "\\" + n).c_str());
            } while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        h = FindFirstFileA((package + which + "\\*").c_str(), &fd);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ASSERT_TRUE(CopyFileA((package + which + "\\" + fd.cFileName).c_str(),
                                      (drive + "\\" + fd.cFileName).c_str(), FALSE));
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    };
    insert("Disc1", false);
    ASSERT_TRUE(setup_.start(drive + "\\setup.exe", drive));
    HWND box = waitTop(setup_.pid(), "setup", kStart, "#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), "Please insert next disk...");
    screenshot("disc-two-asked");
    EXPECT_FALSE(exists(drive + "\\file2.CAB"));
    insert("Disc2", true);
    EXPECT_FALSE(exists(drive + "\\autorun.inf")) << "disc 1 is still in the drive";
    click(child(box, IDOK));
    ASSERT_TRUE(waitWizard());
    ASSERT_TRUE(waitTitle("Welcome to Kestrova for Wizard Discs."));
    next();
    ASSERT_TRUE(waitTitle("Start Copying Files"));
    next();
    ASSERT_TRUE(waitComplete());
    click(button(1031));
    EXPECT_EQ(exitCode(), 0u);
    EXPECT_EQ(readBytes(defaultFolder() + "\\app.exe"), readBytes(g_marker));
    EXPECT_TRUE(readBytes(defaultFolder() + "\\Data\\big.dat") == big);
    EXPECT_TRUE(readBytes(defaultFolder() + "\\Data\\more.dat") == more);
    EXPECT_EQ(readBytes(defaultFolder() + "\\data.tag"), readBytes(root_ + "\\Discs.psi"));
}

// "Custom" media of 200,000-byte disks for a package larger than the first
// pass's largest cabinet (made small for the test): the disks carry every
// cabinet of it, and setup, started where the disks were copied, installs
// every file.
TEST_F(WizardTest, CustomDisksOfAPackageOfSeveralCabinetsInstallEveryFile) {
    if (g_builder.empty() || g_unsow.empty()) GTEST_SKIP() << "no --builder/--unsow";
    app("Wizard Split");
    pkg_->pages("10000001000");  // welcome, start copying
    const std::string big = noise(150 * 1024), more = noise(130 * 1024).substr(700);
    pkg_->addEntry("app.exe", readBytes(g_marker), node("app.exe"));
    pkg_->addEntry("big.dat", big, node("Data\\big.dat"));
    pkg_->addEntry("more.dat", more, node("Data\\more.dat"));
    pkg_->addEntry("notes.txt", "last of all\r\n", node("notes.txt"));
    pkg_->set("BUILD", "1", "Custom");
    pkg_->set("BUILD", "2", "0.2");
    const std::string package =
        buildPackage("Split", g_setup, "setup.exe", {{"KV_TEST_CABINET_SIZE", std::to_string(100 * 1000)}});
    ASSERT_FALSE(package.empty());
    std::vector<std::string> cabinets;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((package + "*.cab").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    do cabinets.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    FindClose(h);
    // Only the disks' set: no first-pass cabinet left beside it.
    ASSERT_GE(cabinets.size(), 3u);
    for (size_t i = 0; i < cabinets.size(); ++i)
        EXPECT_NE(std::find(cabinets.begin(), cabinets.end(), "multi" + std::to_string(i + 1) + ".CAB"),
                  cabinets.end())
            << "multi" << i + 1 << ".CAB";

    ASSERT_TRUE(setup_.start(package + "setup.exe", package));
    ASSERT_TRUE(waitWizard());
    ASSERT_TRUE(waitTitle("Welcome to Kestrova for Wizard Split."));
    next();
    ASSERT_TRUE(waitTitle("Start Copying Files"));
    next();
    ASSERT_TRUE(waitComplete());
    screenshot("custom-disks-installed");
    click(button(1031));
    EXPECT_EQ(exitCode(), 0u);
    EXPECT_EQ(readBytes(defaultFolder() + "\\app.exe"), readBytes(g_marker));
    EXPECT_TRUE(readBytes(defaultFolder() + "\\Data\\big.dat") == big);
    EXPECT_TRUE(readBytes(defaultFolder() + "\\Data\\more.dat") == more);
    EXPECT_EQ(readBytes(defaultFolder() + "\\notes.txt"), "last of all\r\n");
}

// True when a pixel of `colour` shows on the screen inside the window.
bool showsColour(HWND window, COLORREF colour) {
    RECT r;
    if (!GetWindowRect(window, &r)) return false;
    HDC screen = GetDC(nullptr);
    bool found = false;
    for (int y = r.top; y < r.bottom && !found; y += 4)
        for (int x = r.left; x < r.right && !found; x += 8) found = GetPixel(screen, x, y) == colour;
    ReleaseDC(nullptr, screen);
    return found;
}

// "Include Glimwright" on a CD-ROM that fits one disc: autorun.inf opens the
// welcome player, which shows the welcome project's title picture (copied
// into the package) and caption, and its button starts the package's own
// setup.exe, which shows this package's wizard.
TEST_F(WizardTest, TheDiscsWelcomeScreenShowsItsDesignAndStartsSetup) {
    if (g_builder.empty() || g_unsow.empty() || g_welcome.empty()) GTEST_SKIP() << "no --builder/--unsow/--welcome";
    app("Wizard Welcome");
    pkg_->pages("10000001000");
    pkg_->addEntry("app.exe", readBytes(g_marker), node("app.exe"));
    const std::string art = root_ + "\\art", install = root_ + "\\kestrova";
    for (const std::string& f : {art, install}) CreateDirectoryA(f.c_str(), nullptr);
    // A banner of a colour nothing else on the screen has.
    const COLORREF banner = RGB(201, 31, 163);
    const std::string bitmap = solidBitmap(512, 89, banner);
    ASSERT_TRUE(writeBytes(art + "\\banner.bmp", bitmap));
    ASSERT_TRUE(CopyFileA(g_welcome.c_str(), (install + "\\welcome.exe").c_str(), FALSE));
    const std::string project = art + "\\Orbital.wel";
    ASSERT_TRUE(writeBytes(project, "[APPINFO]\r\nDescription=Orbital Disc\r\n[TITLE]\r\n0=0\r\n2=" + art +
                                        "\\banner.bmp\r\n[FUNCTIONS]\r\nTOTAL=1\r\nA0=Install Orbital\r\n"
                                        "B0=setup.exe\r\n"));
    pkg_->set("BUILD", "1", "CD-ROM");
    pkg_->set("BUILD", "6", "1");
    pkg_->set("BUILD", "7", project);
    const std::string package = buildPackage("Orbital", g_setup, "setup.exe");
    ASSERT_FALSE(package.empty());
    const std::string open = iniValue(package + "autorun.inf", "Autorun", "OPEN");
    EXPECT_EQ(open, "Welcome.exe");
    EXPECT_EQ(readBytes(package + "Welcome.exe"), readBytes(g_welcome));
    EXPECT_EQ(iniValue(package + "Welcome.tag", "TITLE", "2"), "WelcomeTitle.bmp");
    EXPECT_TRUE(readBytes(package + "WelcomeTitle.bmp") == bitmap);
    // The designer's picture is gone, as it is on the user's machine.
    ASSERT_TRUE(DeleteFileA((art + "\\banner.bmp").c_str()));

    // Started as the disc's autorun starts it: its command from the disc's folder.
    Program player;
    ASSERT_TRUE(player.start(package + open, package));
    HWND screen = waitTop(player.pid(), "Orbital Disc", kStep);
    ASSERT_NE(screen, nullptr);
    HWND installButton = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (HWND h : visibleDescendants(screen))
                if (className(h) == "Button" && text(h) == "Install Orbital") installButton = h;
            return installButton != nullptr;
        },
        kStep));
    EXPECT_TRUE(waitUntil([&] { return showsColour(screen, banner); }, kStep)) << "the title picture is not shown";
    screenshot("disc-welcome-screen");

    click(installButton);
    HWND wizard = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (wizard = FindWindowA("#32770", "Wizard Welcome - Kestrova")) != nullptr; },
                          kStart));
    DWORD setupPid = 0;
    GetWindowThreadProcessId(wizard, &setupPid);
    HANDLE setup = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, setupPid);
    ASSERT_NE(setup, nullptr);
    // The program the button started: the package's own setup.exe. (Looked
    // up at run time: the test targets systems older than the call.)
    using QueryImage = BOOL(WINAPI*)(HANDLE, DWORD, LPSTR, PDWORD);
    const auto queryImage = reinterpret_cast<QueryImage>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "QueryFullProcessImageNameA")));
    ASSERT_NE(queryImage, nullptr);
    char image[MAX_PATH] = "";
    DWORD imageSize = MAX_PATH;
    ASSERT_TRUE(queryImage(setup, 0, image, &imageSize));
    EXPECT_EQ(lstrcmpiA(image, (package + "setup.exe").c_str()), 0) << image;
    wizard_ = wizard;
    EXPECT_TRUE(waitTitle("Welcome to Kestrova for Wizard Welcome."));
    screenshot("disc-welcome-started-setup");
    pressKey(wizard, VK_ESCAPE);
    if (WaitForSingleObject(setup, kStep) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "setup.exe did not end";
        TerminateProcess(setup, 1);
    }
    CloseHandle(setup);
    closeWindow(screen);
    EXPECT_TRUE(player.waitExit(kStep));
}

TEST_F(WizardTest, AdvancedModeRunsThePlayerAndWaitsForIt) {
    app("Wizard Player");
    pkg_->pages("10000000000");
    pkg_->set("MAINWINDOW", "ADVANCED", "1");
    pkg_->set("MAINWINDOW", "BITMAP", "0");
    pkg_->set("SPLASH", "1", "1");
    pkg_->addEntry("app.exe", "x", node("app.exe"));
    pkg_->addLooseFrom("KestrovaMM.exe", g_marker);
    // A player of that name in the shared temporary folder is not the one started.
    const std::string planted = tempFolder() + "KestrovaMM.exe";
    ASSERT_TRUE(CopyFileA(g_marker.c_str(), planted.c_str(), FALSE));
    DeleteFileA((planted + ".txt").c_str());
    const std::vector<std::string> before = unpackFolders();
    start();
    // The player records itself beside its own path: the run's new folder.
    std::string folder;
    ASSERT_TRUE(waitUntil([&] { return !(folder = newUnpackFolderWith(before, "KestrovaMM.exe.txt")).empty(); },
                          kStart));
    const std::string record = folder + "KestrovaMM.exe.txt";
    // Readable a moment after it exists: the marker renames it into place.
    std::string line;
    EXPECT_TRUE(waitUntil([&] { return (line = readBytes(record)) != "<missing>"; }, kStep));
    EXPECT_EQ(line, "BEFORE \"" + pkg_->folder() + "\\data.tag\"");
    EXPECT_FALSE(exists(planted + ".txt"));
    // The player plays: the preparation window waits for it.
    EXPECT_NE(findDialogWith(setup_.pid(), 1009), nullptr);
    EXPECT_EQ(findTop(setup_.pid(), app_ + " - Kestrova"), nullptr);
    ASSERT_TRUE(waitWizard());
    pressKey(wizard_, VK_ESCAPE);
    EXPECT_EQ(exitCode(), 0u);
    EXPECT_FALSE(exists(folder)) << folder;
    DeleteFileA(planted.c_str());
}

TEST_F(WizardTest, AdvancedModeWithoutThePlayerClosesOnceUnpacked) {
    app("Wizard No Player");
    pkg_->pages("10000000000");
    pkg_->set("MAINWINDOW", "ADVANCED", "1");
    pkg_->set("SPLASH", "1", "0");
    pkg_->addEntry("app.exe", "x", node("app.exe"));
    start();
    ASSERT_TRUE(waitWizard());
    pressKey(wizard_, VK_ESCAPE);
    EXPECT_EQ(exitCode(), 0u);
}

// A 24-bit picture of w x h in two colours.
std::string bitmap(int w, int h) {
    const int stride = (w * 3 + 3) & ~3;
    std::string pixels;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) row += (y < h / 2) ? std::string("\x90\x40\x10", 3) : std::string("\xF0\xE0\xD0", 3);
        row.resize(stride, '\0');
        pixels += row;
    }
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(pixels.size());
    ih.biSize = sizeof ih;
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    return std::string(reinterpret_cast<char*>(&fh), sizeof fh) + std::string(reinterpret_cast<char*>(&ih), sizeof ih) +
           pixels;
}

TEST_F(WizardTest, SplashPictureThenBackgroundWindowUnderTheWizard) {
    app("Wizard Looks");
    pkg_->pages("10000000000");
    pkg_->set("MAINWINDOW", "2", "Z:\\art\\splash.bmp");
    pkg_->set("MAINWINDOW", "BackGround", "SIM");
    pkg_->set("MAINWINDOW", "4", "Red");
    pkg_->addEntry("app.exe", "x", node("app.exe"));
    ASSERT_TRUE(pkg_->write(g_setup));
    ASSERT_TRUE(writeBytes(pkg_->folder() + "\\setup.bmp", bitmap(240, 120)));
    ASSERT_TRUE(setup_.start(pkg_->folder() + "\\setup.exe", pkg_->folder()));

    // The splash picture: a captionless window of the picture's size.
    HWND splash = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (HWND h : topWindows(setup_.pid()))
                if (GetDlgItem(h, 1004) && !GetDlgItem(h, 1009)) splash = h;
            return splash != nullptr;
        },
        kStart));
    RECT r;
    GetWindowRect(splash, &r);
    EXPECT_EQ(r.right - r.left, 240);
    EXPECT_EQ(r.bottom - r.top, 120);
    screenshot("splash-and-preparation");

    HWND background = waitTop(setup_.pid(), "Corvantis Kestrova", kStart, "KestrovaBackground");
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(IsZoomed(background));
    EXPECT_TRUE(GetWindowLongA(background, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // The picture window looks every 500 ms whether it is to close.
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(splash); }, kStep));
    ASSERT_TRUE(waitWizard());
    EXPECT_TRUE(waitUntil([&] { return (GetWindowLongA(wizard_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }, kStep));
    Sleep(300);
    screenshot("background-and-wizard");
    pressKey(wizard_, VK_ESCAPE);
    EXPECT_EQ(exitCode(), 0u);
}

}  // namespace
}  // namespace kv::e2e

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    using namespace kv::e2e;
    if (!readPathOptions(argc, argv,
                         {{"--setup", &g_setup, true},
                          {"--marker", &g_marker, true},
                          {"--builder", &g_builder, false},
                          {"--wrenwide", &g_wrenwide, false},
                          {"--unsow", &g_unsow, false},
                          {"--welcome", &g_welcome, false},
                          {"--languages", &g_languages, false}},
                         "kv_wizard_e2e --setup=PATH --marker=PATH [gtest options]"))
        return 2;
    return RUN_ALL_TESTS();
}
