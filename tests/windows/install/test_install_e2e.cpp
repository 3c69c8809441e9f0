// A package built by kestrova-build in the "Silent Install" style, installed
// by its setup.exe (hushrun.exe) in the Wine prefix, read back through the
// registry, the profile functions and the shell's link interface, and removed
// by the unsow.exe the setup copied into the system folder.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "tests/windows/unpack_folders.h"
#include "tests/windows/wizard/driver.h"
#include "tests/windows/wizard/package.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string systemFolder() {
    char buf[MAX_PATH] = "";
    GetSystemDirectoryA(buf, sizeof buf);
    return buf;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string l = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (!l.empty()) out.push_back(l);
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}

// Runs a command line and waits; the exit code, or -1 when it did not start.
int run(const std::string& commandLine, const std::string& folder) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!kv::e2e::createProcess(nullptr, commandLine, folder.empty() ? nullptr : folder.c_str(), 0, false, si, pi))
        return -1;
    WaitForSingleObject(pi.hProcess, 120000);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}

std::string regValue(HKEY root, const std::string& key, const char* name) {
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<no key>";
    char buf[1024];
    DWORD size = sizeof buf, type = 0;
    LONG rc = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS) return "<none>";
    if (type != REG_SZ) return "<not a string>";
    return std::string(buf, strnlen(buf, size));
}

// A number value; -1 when it is missing or of another type.
long regNumber(HKEY root, const std::string& key, const std::string& name) {
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return -1;
    DWORD value = 0, size = sizeof value, type = 0;
    LONG rc = RegQueryValueExA(h, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS && type == REG_DWORD ? static_cast<long>(value) : -1;
}

bool keyExists(HKEY root, const std::string& key) {
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

using Link = kv::e2e::ShellLink;
using kv::e2e::exists;
using kv::e2e::readBytes;
using kv::e2e::readLink;
using kv::e2e::removeTree;
using kv::e2e::specialFolder;
using kv::e2e::windowsFolder;
using kv::e2e::windowsPath;
using kv::e2e::writeBytes;
using kv::e2e::tempFolder;
using kv::e2e::unpackFolders;

class InstallE2E : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        char tmp[MAX_PATH];
        GetTempPathA(sizeof tmp, tmp);
        tag_ = std::to_string(GetCurrentProcessId());
        root_ = std::string(tmp) + "kvcore-e2e-" + tag_;
        removeTree(root_);
        for (const char* sub : {"", "\\src", "\\kestrova", "\\proj", "\\out"})
            ASSERT_TRUE(CreateDirectoryA((root_ + sub).c_str(), nullptr)) << root_ + sub;
        app_ = "Kv Core E2E " + tag_;
        company_ = "Kv Test Co " + tag_;
    }
    void TearDown() override {
        removeTree(root_);
        CoUninitialize();
    }

    // The builder's install folder with the engines, and a project.
    std::string buildPackage(const std::string& platforms = "All Platforms") {
        const std::string src = root_ + "\\src\\";
        EXPECT_TRUE(CopyFileA(windowsPath(KV_VER_NEW_EXE).c_str(), (src + "app.exe").c_str(), FALSE));
        EXPECT_TRUE(CopyFileA(windowsPath(KV_VER_NEW_EXE).c_str(), (src + shared()).c_str(), FALSE));
        EXPECT_TRUE(writeBytes(src + "lib.dll", "not really a library"));
        EXPECT_TRUE(writeBytes(src + "readme.txt", "Read me.\r\n"));

        const std::string node = "Program Files\\" + company_ + "\\" + app_ + "\\";
        std::string psi =
            "[APPINFO]\r\n1=" + app_ + "\r\n2=app.exe\r\n3=4.2\r\n4=" + company_ +
            "\r\n5=<Program Files>\\" + company_ + "\\" + app_ + "\\\r\nLanguage=English\r\n" +
            "[MAINWINDOW]\r\n1=" + app_ + " Setup\r\nBITMAP=1\r\nADVANCED=0\r\n"
            "[Program Files]\r\n2=Copying program files...\r\n3=Always Overwrite\r\n4=No\r\n"
            "[Shared DLLs]\r\n2=Copying Shared DLLs...\r\n3=Always Overwrite\r\n4=No\r\n"
            "[FILES]\r\n"
            "PR0=app.exe\r\nPA0=" + src + "app.exe\r\nON0=" + node + "app.exe\\\r\n"
            "PR1=lib.dll\r\nPA1=" + src + "lib.dll\r\nON1=" + node + "lib.dll\\\r\n"
            "PR2=readme.txt\r\nPA2=" + src + "readme.txt\r\nON2=" + node + "docs\\readme.txt\\\r\n"
            "PR3=" + shared() + "\r\nPA3=" + src + shared() + "\r\nON3=Shared DLLs\\" + shared() + "\\\r\n"
            "TOTAL=4\r\n"
            "[FOLDER]\r\nTOTAL=4\r\n"
            "A0=" + app_ + "\r\nB0=Programs Menu Folder\r\nC0=Normal\r\nD0=" + src + "app.exe\r\nE0=<Install Dir>\\docs\r\n"
            "A1=Uninstall " + app_ + "\r\nB1=Programs Menu Folder\r\nC1=Normal\r\nD1=" + root_ +
            "\\kestrova\\unsow.exe\r\nE1=\r\n"
            "A2=" + app_ + "\r\nB2=Desktop Folder\r\nC2=Minimized\r\nD2=" + src + "app.exe\r\nE2=<Install Dir>\r\n"
            "A3=" + app_ + "\r\nB3=Favorites Folder\r\nC3=Normal\r\nD3=" + src + "app.exe\r\nE3=\r\n"
            "[INI]\r\nTOTAL=1\r\nN10=Paths\r\nN20=Home\r\nN30=<Install Dir>\r\nN40=" + ini() +
            "\r\nN50=<Windows Directory>\r\n"
            "[ENVIR]\r\nTOTAL=1\r\nA0=" + envName() + "\r\nB0=<Install Dir>\\bin\r\nC0=User\r\n"
            "[SYSTEM]\r\n1=0\r\n5=Disabled\r\n6=Disabled\r\n7=" + platforms + "\r\n"
            "[BUILD]\r\n1=Package\r\n3=Silent Install\r\n4=0\r\n";
        return buildProject("e2e", psi);
    }

    // Builds <root>\proj\<name>.psi with the engines of the builder's
    // install folder; returns the package folder.
    std::string buildProject(const std::string& name, const std::string& psi) {
        const std::string kest = root_ + "\\kestrova";
        EXPECT_TRUE(CopyFileA(windowsPath(KV_HUSHRUN_EXE).c_str(), (kest + "\\hushrun.exe").c_str(), FALSE));
        EXPECT_TRUE(CopyFileA(windowsPath(KV_UNSOW_EXE).c_str(), (kest + "\\unsow.exe").c_str(), FALSE));
        EXPECT_TRUE(writeBytes(root_ + "\\proj\\" + name + ".psi", psi));
        std::string cmd = "\"" + windowsPath(KV_BUILD_EXE) + "\" --install-folder \"" + kest + "\" --output-root \"" +
                          root_ + "\\out\" \"" + root_ + "\\proj\\" + name + ".psi\"";
        EXPECT_EQ(run(cmd, root_), 0) << cmd;
        return root_ + "\\out\\" + name + " Setup";
    }
    std::string shared() const { return "kvcore-" + tag_ + ".ver"; }
    std::string ini() const { return "kvcore-" + tag_ + ".ini"; }
    std::string envName() const { return "KVCORE_E2E_" + tag_; }
    std::string installFolder() const { return specialFolder(CSIDL_PROGRAM_FILES) + "\\" + company_ + "\\" + app_; }
    std::string uninstallKey() const { return "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + app_; }

    std::string root_, tag_, app_, company_;
};

TEST_F(InstallE2E, SilentInstallThenUninstall) {
    const std::string sys = systemFolder();
    const std::string sharedPath = sys + "\\" + shared();
    // An older copy of the shared file is already there: 6.0.84.95 against 6.0.97.82.
    ASSERT_TRUE(CopyFileA(windowsPath(KV_VER_OLD_EXE).c_str(), sharedPath.c_str(), FALSE));

    const std::string pkg = buildPackage();
    ASSERT_TRUE(exists(pkg + "\\setup.exe"));
    ASSERT_TRUE(exists(pkg + "\\data.tag"));
    // Files of packaged names that somebody put into the shared temporary
    // folder: the engine unpacks into a folder of its own and neither takes
    // nor touches them.
    const std::string temp = tempFolder();
    EXPECT_TRUE(writeBytes(temp + "app.exe", "planted " + tag_));
    EXPECT_TRUE(writeBytes(temp + "unsow.exe", "planted " + tag_));
    ASSERT_EQ(run("\"" + pkg + "\\setup.exe\"", pkg), 0);
    EXPECT_EQ(readBytes(temp + "app.exe"), "planted " + tag_);
    EXPECT_EQ(readBytes(temp + "unsow.exe"), "planted " + tag_);
    DeleteFileA((temp + "app.exe").c_str());
    DeleteFileA((temp + "unsow.exe").c_str());
    // Nothing of the package is left in the temporary folder or in an
    // unpacking folder below it (the shared file's name is this run's own).
    EXPECT_FALSE(exists(temp + shared()));
    for (const std::string& folder : unpackFolders()) EXPECT_FALSE(exists(folder + shared())) << folder;

    const std::string dir = installFolder();
    const std::string group = specialFolder(CSIDL_PROGRAMS) + "\\" + app_;
    const std::string desktopLink = specialFolder(CSIDL_DESKTOPDIRECTORY) + "\\" + app_ + ".lnk";
    const std::string url = specialFolder(CSIDL_FAVORITES) + "\\" + app_ + ".url";
    const std::string iniPath = windowsFolder() + "\\" + ini();

    // Files, with the version rule: the newer shared file replaced the older one.
    EXPECT_EQ(readBytes(dir + "\\app.exe"), readBytes(windowsPath(KV_VER_NEW_EXE)));
    EXPECT_EQ(readBytes(dir + "\\lib.dll"), "not really a library");
    EXPECT_EQ(readBytes(dir + "\\docs\\readme.txt"), "Read me.\r\n");
    EXPECT_EQ(readBytes(sharedPath), readBytes(windowsPath(KV_VER_NEW_EXE)));
    EXPECT_EQ(readBytes(sys + "\\unsow.exe"), readBytes(windowsPath(KV_UNSOW_EXE)));
    EXPECT_EQ(readBytes(dir + "\\data.tag"), readBytes(pkg + "\\data.tag"));

    // install.log, line for line.
    const std::string company = specialFolder(CSIDL_PROGRAM_FILES) + "\\" + company_ + "\\";
    std::vector<std::string> expected = {
        "[DIR]",
        "0=" + specialFolder(CSIDL_PROGRAM_FILES) + "\\",
        "1=" + company,
        "2=" + dir + "\\",
        "3=" + dir + "\\docs\\",
        "4=" + windowsFolder() + "\\",
        "5=" + sys + "\\",
        "6=" + group + "\\",
        "[NEWDIR]",
        "0=" + company,
        "1=" + dir + "\\",
        "2=" + dir + "\\docs\\",
        "3=" + group + "\\",
        "[LOG]",
        "0=" + dir + "\\app.exe",
        "1=" + dir + "\\docs\\readme.txt",
        "4=" + group + "\\" + app_ + ".lnk",
        "5=" + group + "\\Uninstall " + app_ + ".lnk",
        "6=" + desktopLink,
        "7=" + url,
        "8=" + group + "\\",
        "9=" + dir + "\\data.tag",
        "[SHARED]",
        "0=" + sharedPath,
        "[UNINSTALL]",
        "PATH=" + uninstallKey(),
        "FORMAT=2",
        "[CAMINHO]",
        "PATH1=",
        "PATH2=",
        "PATH3=",
        "PATH4=",
        "[RTYPE]",
        "QUELDARA=NAO",
        "[INI]",
        "FILE0=" + iniPath,
        "SECTION0=Paths",
        "KEY0=Home",
        "NEWFILE0=1",
        "[REGISTRY]",
        "PATH=Software\\" + company_ + "\\" + app_,
    };
    // C:\windows\ is only logged when the system folder lies below it.
    if (sys.rfind(windowsFolder() + "\\", 0) != 0) FAIL() << "unexpected system folder " << sys;
    EXPECT_EQ(lines(readBytes(dir + "\\install.log")), expected);

    // Registry: uninstall entry, application key, environment.
    EXPECT_EQ(regValue(HKEY_LOCAL_MACHINE, uninstallKey(), "DisplayName"), app_);
    const std::string uninstallString = regValue(HKEY_LOCAL_MACHINE, uninstallKey(), "UninstallString");
    EXPECT_EQ(uninstallString, sys + "\\unsow.exe \"" + dir + "\\\\install.log\"");
    const std::string appKey = "Software\\" + company_ + "\\" + app_;
    EXPECT_EQ(regValue(HKEY_LOCAL_MACHINE, appKey, "PATH"), dir);
    EXPECT_EQ(regValue(HKEY_LOCAL_MACHINE, appKey, "VERSION"), "4.2");
    EXPECT_EQ(regValue(HKEY_LOCAL_MACHINE, appKey, "NAME"), "<none>");
    EXPECT_EQ(regValue(HKEY_CURRENT_USER, "Environment", envName().c_str()), dir + "\\bin");

    // INI entry and internet shortcut, through the profile functions.
    char buf[512];
    GetPrivateProfileStringA("Paths", "Home", "", buf, sizeof buf, iniPath.c_str());
    EXPECT_EQ(std::string(buf), dir);
    GetPrivateProfileStringA("InternetShortcut", "URL", "", buf, sizeof buf, url.c_str());
    EXPECT_EQ(std::string(buf), dir + "\\app.exe");

    // Shortcuts through the shell's link interface.
    Link app = readLink(group + "\\" + app_ + ".lnk");
    ASSERT_TRUE(app.loaded);
    EXPECT_EQ(app.target, dir + "\\app.exe");
    EXPECT_EQ(app.arguments, "");
    EXPECT_EQ(app.workingDir, dir + "\\docs");
    EXPECT_EQ(app.show, SW_SHOWNORMAL);
    Link un = readLink(group + "\\Uninstall " + app_ + ".lnk");
    ASSERT_TRUE(un.loaded);
    EXPECT_EQ(un.target, sys + "\\unsow.exe");
    EXPECT_EQ(un.arguments, "\"" + dir + "\\install.log\"");
    Link desk = readLink(desktopLink);
    ASSERT_TRUE(desk.loaded);
    EXPECT_EQ(desk.target, dir + "\\app.exe");
    EXPECT_EQ(desk.workingDir, dir);
    // Wine's link object reads every show state back as normal; the file's
    // header (ShowCommand at offset 60) holds what was saved.
    const std::string raw = readBytes(desktopLink);
    ASSERT_GT(raw.size(), 64u);
    EXPECT_EQ(static_cast<unsigned char>(raw[60]), SW_SHOWMINNOACTIVE);
    EXPECT_EQ(static_cast<unsigned char>(readBytes(group + "\\" + app_ + ".lnk")[60]), SW_SHOWNORMAL);

    // The shared file was there before without a count: one for its earlier
    // owner, one for this application.
    const char* sharedDlls = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    EXPECT_EQ(regNumber(HKEY_LOCAL_MACHINE, sharedDlls, sharedPath), 2);

    // The uninstall entry's own command, silently.
    EXPECT_EQ(run(uninstallString + " /S", "C:\\"), 0);
    for (const std::string& gone :
         {dir + "\\app.exe", dir + "\\docs\\readme.txt", dir + "\\docs", dir + "\\data.tag",
          dir + "\\install.log", group + "\\" + app_ + ".lnk", group, desktopLink, url, iniPath})
        EXPECT_FALSE(exists(gone)) << gone;
    // The shared file stays for its earlier owner.
    EXPECT_TRUE(exists(sharedPath));
    EXPECT_EQ(regNumber(HKEY_LOCAL_MACHINE, sharedDlls, sharedPath), 1);
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, uninstallKey()));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, appKey));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, "Software\\" + company_));
    // What the log does not name stays: the DLL (so its folder), the
    // uninstaller's copy, the environment variable.
    EXPECT_TRUE(exists(dir + "\\lib.dll"));
    EXPECT_TRUE(exists(sys + "\\unsow.exe"));
    EXPECT_EQ(regValue(HKEY_CURRENT_USER, "Environment", envName().c_str()), dir + "\\bin");

    // Put the prefix back for the next run.
    DeleteFileA(sharedPath.c_str());
    HKEY counts;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, sharedDlls, 0, KEY_SET_VALUE, &counts) == ERROR_SUCCESS) {
        RegDeleteValueA(counts, sharedPath.c_str());
        RegCloseKey(counts);
    }
    DeleteFileA((dir + "\\lib.dll").c_str());
    RemoveDirectoryA(dir.c_str());
    RemoveDirectoryA((specialFolder(CSIDL_PROGRAM_FILES) + "\\" + company_).c_str());
    HKEY env;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Environment", 0, KEY_SET_VALUE, &env) == ERROR_SUCCESS) {
        RegDeleteValueA(env, envName().c_str());
        RegCloseKey(env);
    }
}

// A project written on Linux names its sources and its shortcut targets with
// slashes (README command 1): the package installs every file, two files of
// one name from different folders with their own contents, and the shortcuts
// lead to the installed program.
TEST_F(InstallE2E, LinuxAuthoredPackageInstallsWithItsShortcuts) {
    const std::string src = root_ + "\\src\\";
    for (const char* sub : {"en", "de"}) ASSERT_TRUE(CreateDirectoryA((src + sub).c_str(), nullptr));
    EXPECT_TRUE(writeBytes(src + "app.exe", "the program"));
    EXPECT_TRUE(writeBytes(src + "en\\strings.txt", "english"));
    EXPECT_TRUE(writeBytes(src + "de\\strings.txt", "deutsch"));
    std::string slashed = src;
    for (auto& c : slashed)
        if (c == '\\') c = '/';
    const std::string node = "Program Files\\" + company_ + "\\" + app_ + "\\";
    std::string psi =
        "[APPINFO]\r\n1=" + app_ + "\r\n2=app.exe\r\n3=1.0\r\n4=" + company_ + "\r\n5=<Program Files>\\" + company_ +
        "\\" + app_ + "\\\r\n"
        "[MAINWINDOW]\r\nBITMAP=1\r\nADVANCED=0\r\n"
        "[Program Files]\r\n2=Copying program files...\r\n3=Always Overwrite\r\n4=No\r\n"
        "[FILES]\r\nTOTAL=3\r\n"
        "PR0=app.exe\r\nPA0=" + slashed + "app.exe\r\nON0=" + node + "app.exe\\\r\n"
        "PR1=strings.txt\r\nPA1=" + slashed + "en/strings.txt\r\nON1=" + node + "en\\strings.txt\\\r\n"
        "PR2=strings.txt\r\nPA2=" + slashed + "de/strings.txt\r\nON2=" + node + "de\\strings.txt\\\r\n"
        "[FOLDER]\r\nTOTAL=2\r\n"
        "A0=" + app_ + "\r\nB0=Programs Menu Folder\r\nC0=Normal\r\nD0=" + slashed + "app.exe\r\nE0=<Install Dir>\r\n"
        "A1=" + app_ + "\r\nB1=Desktop Folder\r\nC1=Normal\r\nD1=" + slashed + "app.exe\r\nE1=<Install Dir>\r\n"
        "[SYSTEM]\r\n1=0\r\n5=Disabled\r\n6=Disabled\r\n7=All Platforms\r\n"
        "[BUILD]\r\n1=Package\r\n3=Silent Install\r\n4=0\r\n";
    const std::string pkg = buildProject("linux", psi);
    ASSERT_EQ(run("\"" + pkg + "\\setup.exe\"", pkg), 0);

    const std::string dir = installFolder();
    EXPECT_EQ(readBytes(dir + "\\app.exe"), "the program");
    EXPECT_EQ(readBytes(dir + "\\en\\strings.txt"), "english");
    EXPECT_EQ(readBytes(dir + "\\de\\strings.txt"), "deutsch");
    const std::string group = specialFolder(CSIDL_PROGRAMS) + "\\" + app_;
    const std::string desktopLink = specialFolder(CSIDL_DESKTOPDIRECTORY) + "\\" + app_ + ".lnk";
    for (const std::string& link : {group + "\\" + app_ + ".lnk", desktopLink}) {
        SCOPED_TRACE(link);
        Link l = readLink(link);
        ASSERT_TRUE(l.loaded);
        EXPECT_EQ(l.target, dir + "\\app.exe");
    }
    // Removed again by the uninstaller, the way the uninstall entry does it.
    EXPECT_EQ(run("\"" + systemFolder() + "\\unsow.exe\" /S \"" + dir + "\\install.log\"", "C:\\"), 0);
    EXPECT_FALSE(exists(desktopLink));
    EXPECT_FALSE(exists(dir + "\\de\\strings.txt"));
}

// A project's registry values, file association and commands: written,
// registered with the shell and run by the silent engine (only the commands
// meant for it), then taken back by unsow.exe, leaving the registry as before.
TEST_F(InstallE2E, RegistryValuesAssociationAndCommandsComeAndGo) {
    const std::string src = root_ + "\\src\\";
    EXPECT_TRUE(CopyFileA(windowsPath(KV_VER_NEW_EXE).c_str(), (src + "app.exe").c_str(), FALSE));
    const std::string ext = ".kv" + tag_;
    const std::string type = "KvCore" + tag_ + ".Document";
    const std::string appKey = "Software\\" + company_ + "\\" + app_;
    const std::string companyKey = "Software\\" + company_;
    const std::string ran = root_ + "\\ran.txt", notRun = root_ + "\\not-run.txt";
    const std::string node = "Program Files\\" + company_ + "\\" + app_ + "\\";
    auto machineState = [&] {
        return std::vector<bool>{keyExists(HKEY_LOCAL_MACHINE, companyKey), keyExists(HKEY_CURRENT_USER, companyKey),
                                 keyExists(HKEY_CLASSES_ROOT, ext), keyExists(HKEY_CLASSES_ROOT, type)};
    };
    const std::vector<bool> before = machineState();
    ASSERT_EQ(before, (std::vector<bool>{false, false, false, false}));

    const std::string psi =
        "[APPINFO]\r\n1=" + app_ + "\r\n3=1.0\r\n4=" + company_ + "\r\n5=<Program Files>\\" + company_ + "\\" +
        app_ + "\r\nLanguage=English\r\n"
        "[Program Files]\r\n3=Always Overwrite\r\n4=No\r\n"
        "[FILES]\r\nTOTAL=1\r\nPR0=app.exe\r\nPA0=" + src + "app.exe\r\nON0=" + node + "app.exe\\\r\n"
        "[REGVALUES]\r\nTOTAL=3\r\n"
        "R0=HKLM\r\nK0=" + appKey + "\\Settings\r\nN0=Home\r\nT0=String\r\nD0=<Install Dir>\\data\r\nX0=0\r\n"
        "R1=HKCU\r\nK1=" + appKey + "\r\nN1=Cache\r\nT1=Expandable String\r\nD1=%TEMP%\\kv\r\nX1=1\r\n"
        "R2=HKLM\r\nK2=" + appKey + "\\Settings\r\nN2=Level\r\nT2=DWORD\r\nD2=0x10\r\nX2=0\r\n"
        "[EXTENSIONS]\r\nTOTAL=1\r\nE0=" + ext + "\r\nT0=" + type + "\r\nD0=Kv document\r\nF0=" + node +
        "app.exe\\\r\nI0=0\r\n"
        "[ACTIONS]\r\nTOTAL=2\r\n"
        "P0=<Shared DLLs>\\cmd.exe\r\nA0=/c echo ran>\"" + ran + "\"\r\nW0=After Copy\r\nS0=1\r\nH0=1\r\nQ0=1\r\n"
        "P1=<Shared DLLs>\\cmd.exe\r\nA1=/c echo ran>\"" + notRun + "\"\r\nW1=On Finish\r\nS1=1\r\nH1=1\r\nQ1=0\r\n"
        "[SYSTEM]\r\n1=0\r\n5=Disabled\r\n6=Disabled\r\n7=All Platforms\r\n"
        "[BUILD]\r\n1=Package\r\n3=Silent Install\r\n4=0\r\n";
    const std::string pkg = buildProject("changes", psi);
    ASSERT_EQ(run("\"" + pkg + "\\setup.exe\"", pkg), 0);

    const std::string dir = installFolder();
    EXPECT_EQ(regValue(HKEY_LOCAL_MACHINE, appKey + "\\Settings", "Home"), dir + "\\data");
    EXPECT_EQ(regNumber(HKEY_LOCAL_MACHINE, appKey + "\\Settings", "Level"), 16);
    EXPECT_EQ(regValue(HKEY_CURRENT_USER, appKey, "Cache"), "<not a string>");  // an expandable one
    EXPECT_EQ(regValue(HKEY_CLASSES_ROOT, ext, ""), type);
    EXPECT_EQ(regValue(HKEY_CLASSES_ROOT, type + "\\shell\\open\\command", ""), "\"" + dir + "\\app.exe\" \"%1\"");
    // The shell opens such a document with the installed program.
    const std::string doc = root_ + "\\letter" + ext;
    EXPECT_TRUE(writeBytes(doc, "dear reader"));
    char found[MAX_PATH] = "";
    EXPECT_GT(reinterpret_cast<INT_PTR>(FindExecutableA(doc.c_str(), nullptr, found)), 32);
    EXPECT_EQ(std::string(found), dir + "\\app.exe");
    // The command meant for the silent engine ran (and was waited for); the
    // other one did not.
    EXPECT_EQ(readBytes(ran), "ran\r\n");
    EXPECT_FALSE(exists(notRun));

    const std::string uninstall = regValue(HKEY_LOCAL_MACHINE, uninstallKey(), "UninstallString");
    ASSERT_EQ(run(uninstall + " /S", "C:\\"), 0);
    EXPECT_EQ(machineState(), before);
    EXPECT_FALSE(exists(dir));
    found[0] = '\0';
    EXPECT_LE(reinterpret_cast<INT_PTR>(FindExecutableA(doc.c_str(), nullptr, found)), 32) << found;

    // A command the project waits for that fails: installed, exit code 6.
    std::string failing = psi;
    failing.replace(failing.find("/c echo ran>"), 12, "/c exit 3 & rem ");
    const std::string pkg2 = buildProject("failing", failing);
    EXPECT_EQ(run("\"" + pkg2 + "\\setup.exe\"", pkg2), 6);
    EXPECT_TRUE(exists(dir + "\\app.exe"));
    ASSERT_EQ(run(regValue(HKEY_LOCAL_MACHINE, uninstallKey(), "UninstallString") + " /S", "C:\\"), 0);
    EXPECT_EQ(machineState(), before);
}

TEST_F(InstallE2E, ExitCodesOfTheSilentEngine) {
    const std::string hushrun = "\"" + windowsPath(KV_HUSHRUN_EXE) + "\"";
    const std::string empty = root_ + "\\empty";
    ASSERT_TRUE(CreateDirectoryA(empty.c_str(), nullptr));
    EXPECT_EQ(run(hushrun, empty), 1);  // no data.tag

    EXPECT_TRUE(writeBytes(empty + "\\data.tag", "[APPINFO]\r\n1=Nothing\r\n5=<Program Files>\\Nothing\r\n"));
    EXPECT_EQ(run(hushrun, empty), 4);  // no cabinet

    // A real package whose platform requirement this system does not meet.
    const std::string pkg = buildPackage("Windows 95/98");
    EXPECT_EQ(run("\"" + pkg + "\\setup.exe\"", pkg), 3);
    EXPECT_FALSE(exists(installFolder()));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, uninstallKey()));
}

}  // namespace

// Two applications whose first files lie in the Windows folder, one of them
// finding a document of the user's where it would put its own, both adding
// a key to win.ini; removed one after the other by their uninstall entries.
// Then a log that no uninstall entry leads to is refused whole.
TEST_F(InstallE2E, UninstallRemovesOnlyWhatTheSetupCreated) {
    const std::string win = windowsFolder();
    const std::string docs = specialFolder(CSIDL_COMMON_DOCUMENTS);
    const std::string winIni = win + "\\win.ini";
    const std::string winIniBefore = readBytes(winIni);
    const std::string userDoc = docs + "\\kvnotes-" + tag_ + ".txt";
    EXPECT_TRUE(writeBytes(userDoc, "the user's own notes"));
    const std::string src = root_ + "\\src\\";
    EXPECT_TRUE(writeBytes(src + "setup-notes.txt", "the setup's notes"));
    EXPECT_TRUE(writeBytes(src + "app.exe", "program"));

    struct App {
        std::string name, cfg, folder, uninstallString;
    };
    std::vector<App> apps;
    for (const char* n : {"Alpha", "Beta"}) {
        App a;
        a.name = std::string("Kv ") + n + " " + tag_;
        a.cfg = std::string("kv") + n + "-" + tag_ + ".cfg";
        a.folder = specialFolder(CSIDL_PROGRAM_FILES) + "\\" + a.name;
        EXPECT_TRUE(writeBytes(src + a.cfg, a.name));
        std::string psi =
            "[APPINFO]\r\n1=" + a.name + "\r\n3=1.0\r\n5=<Program Files>\\" + a.name + "\r\nLanguage=English\r\n"
            "[Windows Directory]\r\n3=Always Overwrite\r\n4=No\r\n"
            "[Documents Folder]\r\n3=Never Overwrite\r\n4=No\r\n"
            "[Program Files]\r\n3=Always Overwrite\r\n4=No\r\n"
            "[FILES]\r\nTOTAL=3\r\n"
            "PR0=" + a.cfg + "\r\nPA0=" + src + a.cfg + "\r\nON0=Windows Directory\\" + a.cfg + "\\\r\n"
            "PR1=kvnotes-" + tag_ + ".txt\r\nPA1=" + src + "setup-notes.txt\r\nON1=Documents Folder\\kvnotes-" + tag_ +
            ".txt\\\r\n"
            "PR2=app.exe\r\nPA2=" + src + "app.exe\r\nON2=Program Files\\" + a.name + "\\app.exe\\\r\n"
            "[INI]\r\nTOTAL=1\r\nN10=" + a.name + "\r\nN20=Path\r\nN30=<Install Dir>\r\nN40=win.ini\r\n"
            "N50=<Windows Directory>\r\n"
            "[SYSTEM]\r\n1=0\r\n5=Disabled\r\n6=Disabled\r\n7=All Platforms\r\n"
            "[BUILD]\r\n1=Package\r\n3=Silent Install\r\n4=0\r\n";
        const std::string pkg = buildProject(n, psi);
        ASSERT_EQ(run("\"" + pkg + "\\setup.exe\"", pkg), 0);
        a.uninstallString = regValue(HKEY_LOCAL_MACHINE,
                                     "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + a.name,
                                     "UninstallString");
        // Each log in its own install folder, none in the shared Windows folder.
        EXPECT_EQ(a.uninstallString, systemFolder() + "\\unsow.exe \"" + a.folder + "\\\\install.log\"");
        EXPECT_TRUE(exists(a.folder + "\\install.log"));
        EXPECT_EQ(readBytes(win + "\\" + a.cfg), a.name);
        apps.push_back(a);
    }
    EXPECT_FALSE(exists(win + "\\install.log"));
    EXPECT_EQ(readBytes(userDoc), "the user's own notes");
    char buf[512];
    GetPrivateProfileStringA(apps[0].name.c_str(), "Path", "", buf, sizeof buf, winIni.c_str());
    EXPECT_EQ(std::string(buf), apps[0].folder);

    EXPECT_EQ(run(apps[0].uninstallString + " /S", "C:\\"), 0);
    EXPECT_FALSE(exists(win + "\\" + apps[0].cfg));
    EXPECT_FALSE(exists(apps[0].folder));
    EXPECT_EQ(readBytes(win + "\\" + apps[1].cfg), apps[1].name);
    EXPECT_TRUE(exists(apps[1].folder + "\\install.log"));
    GetPrivateProfileStringA(apps[1].name.c_str(), "Path", "", buf, sizeof buf, winIni.c_str());
    EXPECT_EQ(std::string(buf), apps[1].folder);

    EXPECT_EQ(run(apps[1].uninstallString + " /S", "C:\\"), 0);
    EXPECT_FALSE(exists(win + "\\" + apps[1].cfg));
    EXPECT_FALSE(exists(apps[1].folder));
    // The user's document and win.ini stay; win.ini has lost only the keys.
    EXPECT_EQ(readBytes(userDoc), "the user's own notes");
    ASSERT_TRUE(exists(winIni));
    for (const App& a : apps) {
        GetPrivateProfileStringA(a.name.c_str(), "Path", "<gone>", buf, sizeof buf, winIni.c_str());
        EXPECT_EQ(std::string(buf), "<gone>");
    }
    EXPECT_NE(readBytes(winIni).find(winIniBefore), std::string::npos);

    // A crafted log naming the user's document and a file of the system.
    const std::string crafted = root_ + "\\install.log";
    EXPECT_TRUE(writeBytes(crafted, "[LOG]\r\n0=" + userDoc + "\r\n1=" + winIni +
                                        "\r\n[UNINSTALL]\r\nPATH=SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
                                        apps[0].name + "\r\n"));
    EXPECT_EQ(run("\"" + systemFolder() + "\\unsow.exe\" /S \"" + crafted + "\"", "C:\\"), 2);
    EXPECT_EQ(readBytes(userDoc), "the user's own notes");
    EXPECT_TRUE(exists(winIni));
    EXPECT_TRUE(exists(crafted));
    DeleteFileA(userDoc.c_str());
}

