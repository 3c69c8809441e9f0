// What the welcome player does apart from its window: find its Welcome.tag,
// read the screen from it, and turn a button's command line into a program
// (or document) to open, with the directory specifiers resolved. Portable;
// the native tests run it against the sandbox.
#pragma once

#include <string>

#include "common/dir_specifiers.h"
#include "designer/welcome_project.h"

namespace kv::welcome {

// The whole screen as the tag describes it.
struct Screen {
    std::string description;  // the window's caption when not empty
    Title title;           // a file named without a folder is taken from the tag's folder
    FunctionList buttons;  // in file order: button 0 first
    bool load(const std::string& tagPath);  // false when the tag is missing
};

// The tag the player shows. The designer starts the player with the quoted
// tag path as the whole command line (so it is argument 0); a user may give
// it as the first argument; with neither, "Welcome.tag" beside the player.
std::string tagPathFromCommandLine(const std::string& commandLine, const std::string& moduleFileName);

// The folders a command line may name.
struct PlayerFolders {
    std::string playerFolder;  // the player's own folder
    std::string currentDrive;  // "<Current Drive>": the player's drive, "D:"
    std::string temp;          // "<Temp Directory>", without a trailing backslash
    dirspec::BaseFolders base; // the eleven groups
};
// Asks kv::platform() for every folder.
PlayerFolders playerFolders();

// "<Current Drive>", "<Temp Directory>" and the eleven bracketed group
// specifiers replaced by their folders. Bare words stay: a button's command
// line is the author's text, not a setup path.
std::string resolveCommand(const std::string& text, const PlayerFolders& folders);

// A resolved command line cut into what to open and its arguments. The
// whole text wins when it names a file (paths with blanks need no quotes);
// else a quoted first part; else the longest part up to a blank that names
// a file; else the first word. A relative program found beside the player
// is taken from there (the disc's own files).
struct Launch {
    std::string program;
    std::string arguments;
    std::string folder;  // the program's folder when it is a path, else the player's
};
Launch splitCommand(const std::string& resolved, const PlayerFolders& folders);

// Resolves, cuts and opens the command (a program runs, a document opens in
// its default program). False with the text for the user in `error`.
bool runCommand(const std::string& commandLine, const PlayerFolders& folders, std::string& error);

}  // namespace kv::welcome
