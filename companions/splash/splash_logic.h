// What the multimedia splash player shows, apart from its window: the
// command line the setup engine gives it, the [SPLASH] keys of one window
// (before or after the installation) read as the engines read them, where a
// picture or sound named by the developer's source path is found in a
// package, and what kind of picture a file holds.
//
//     splash::Command cmd;
//     if (!splash::parseCommandLine(GetCommandLineA(), cmd)) return 0;
//     profile::Document data;
//     data.load(cmd.dataFile);
//     const splash::WindowSettings w = splash::readWindow(data, cmd.when);
//     if (!w.used) return 0;
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/profile.h"

namespace kv::splash {

enum class When { Before, After };

// "BEFORE \"<data.tag>\"" or "AFTER \"<data.tag>\"": the whole command line
// the engine passes (no program name). A program name in front, as a shell
// or a person starting the player by hand puts it, is skipped. The word is
// matched without regard to case; the quotes around the path are optional.
struct Command {
    When when = When::Before;
    std::string dataFile;
};
bool parseCommandLine(const std::string& line, Command& out);
// The command line an engine starts the player with.
std::string commandLine(When when, const std::string& dataFile);

// The before-install or after-install window of [SPLASH].
struct WindowSettings {
    bool used = false;
    bool bitmap = false;     // the picture is a bitmap image
    bool animation = false;  // the picture is an animation (GIF or AVI)
    bool fromUrl = false;    // the picture is fetched from `picture`, an Internet address
    std::string picture;     // file (the developer's source path) or address
    bool sound = false;
    std::string soundFile;
    bool cancelButton = false;
    bool loopAnimation = false;
    bool loopSound = false;
    int closeAfterSeconds = 0;  // 0: open until the user closes it
    uint32_t colour = 0xFFFFFF; // the window's background, 0xRRGGBB
};
// Flags count only when exactly "1" (9-character buffers), texts are cut to
// 99 characters, an empty close time reads as 0 (a negative one too).
WindowSettings readWindow(const profile::Document& data, When when);

// Key 23: "RED", "GREEN", "BLUE", "WHITE" or "BLACK" as 0xRRGGBB; empty and
// any other text read as white.
uint32_t colourOf(const std::string& name);

// Where a picture or sound may be, in the order to try. The build packs the
// file under its file name, the engine unpacks it into its temporary folder
// (where the player runs from), and the key still holds the developer's full
// source path: so the file name beside the data file, then beside the player,
// then the path as written (a file on this machine, as in a preview).
std::vector<std::string> fileCandidates(const std::string& name, const std::string& dataFolder,
                                        const std::string& playerFolder);

// What a picture file holds, from its first bytes.
enum class FileKind { Unknown, Bitmap, Gif, Avi };
FileKind sniff(const std::string& head);

}  // namespace kv::splash
