// What the installation core asks of the program that runs it. The wizard
// and the compact engine answer with windows (message boxes, the progress
// bar, the status line); the silent engine answers without any.
#pragma once

#include <string>

namespace kv::install {

// Where the installation stands; the windows mark their steps by it.
enum class Stage {
    Folders,         // creating the destination folders
    Files,           // placing the file entries
    Downloads,       // waiting for the internet entries
    Environment,     // environment variables
    Uninstaller,     // copying unsow.exe
    Shortcuts,       // program group and shortcuts
    UninstallEntry,  // uninstall registration and the log's fixed sections
    DataFile,        // the copy of data.tag
    IniEntries,
    RegFiles,        // the compact engine's opened files
    AppKey,          // the application's registry key
    SystemChanges,   // registry values, file associations, commands after the copy
    Done,            // completion flag 100
};

class InstallUi {
public:
    virtual ~InstallUi() = default;

    // A message box with an OK button (the text is given exactly).
    virtual void message(const std::string& text) { (void)text; }
    // "Please insert next disk..." with OK and Cancel: true for OK.
    virtual bool askNextDisk(const std::string& cabinetName) {
        (void)cabinetName;
        return false;
    }

    // True once the program's window called the run off: the unpacking
    // stops before its next file. Asked on the unpacking worker's thread.
    virtual bool stopRequested() { return false; }

    // The installation page's progress bar (1011), status line (1004, the
    // file group's progress text) and current path (1005).
    virtual void progressRange(int maximum) { (void)maximum; }
    virtual void progressPosition(int position) { (void)position; }
    virtual void statusText(const std::string& text) { (void)text; }
    virtual void currentPath(const std::string& path) { (void)path; }

    // Called when a stage begins.
    virtual void stage(Stage s) { (void)s; }
};

}  // namespace kv::install
