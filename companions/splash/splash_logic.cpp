/*
 * Turns the setup engine's command line and the [SPLASH] keys into plain values the player can act
 * on. The command line yields which window is wanted and the path of its data file; the keys
 * loaded from that file yield one WindowSettings. The picture and sound names in it become lists
 * of paths to try, and the first bytes of a picture tell how to show it. Nothing is kept between
 * calls.
 */
#include "companions/splash/splash_logic.h"

#include <cctype>

#include "common/project.h"
#include "common/text.h"

namespace kv::splash {

namespace {

const char* const kWords[] = {"BEFORE", "AFTER"};

// Only `a` is turned into capitals, so `b` must be written in them. The last test makes both end
// together: "before" matches, "BEFOR" and "BEFORES" do not.
bool sameWord(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && !b[i];
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The next word of `line` from `pos`: quoted (quotes removed) or up to a blank.
std::string nextWord(const std::string& line, std::size_t& pos) {
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    std::string word;
    if (pos < line.size() && line[pos] == '"') {
        // Without a closing quote the word runs to the end of the line, and `pos` stops there too.
        const std::size_t close = line.find('"', pos + 1);
        const std::size_t end = close == std::string::npos ? line.size() : close;
        word = line.substr(pos + 1, end - pos - 1);
        pos = close == std::string::npos ? line.size() : close + 1;
        return word;
    }
    while (pos < line.size() && !isBlank(line[pos])) word += line[pos++];
    return word;
}

bool whenOf(const std::string& word, When& when) {
    if (sameWord(word, kWords[0])) when = When::Before;
    else if (sameWord(word, kWords[1])) when = When::After;
    else return false;
    return true;
}

bool isAbsolute(const std::string& path) {
    return (path.size() > 2 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) ||
           (path.size() > 1 && (path[0] == '\\' || path[0] == '/'));
}

}  // namespace

bool parseCommandLine(const std::string& line, Command& out) {
    std::size_t pos = 0;
    std::string word = nextWord(line, pos);
    When when;
    // `"C:\x\player.exe" after D:\a b\data.tag` fails on its first word, matches on the second and
    // leaves `D:\a b\data.tag` as the path.
    if (!whenOf(word, when)) {
        // A program name in front of the word.
        word = nextWord(line, pos);
        if (!whenOf(word, when)) return false;
    }
    // The rest is the path, quoted or not (a path may hold blanks).
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    // Not read with nextWord, which would cut an unquoted path at its first blank.
    std::string path = line.substr(pos);
    while (!path.empty() && isBlank(path.back())) path.pop_back();
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    else if (!path.empty() && path.front() == '"') path.erase(0, 1);
    if (path.empty()) return false;
    // `out` is written only here, so a refused line leaves it as it was.
    out.when = when;
    out.dataFile = path;
    return true;
}

std::string commandLine(When when, const std::string& dataFile) {
    return std::string(kWords[when == When::Before ? 0 : 1]) + " \"" + dataFile + "\"";
}

WindowSettings readWindow(const profile::Document& data, When when) {
    project::Splash s;
    project::loadSplash(data, s, project::Reader::Engine);
    const project::Splash::Window& k = when == When::Before ? project::Splash::kBefore : project::Splash::kAfter;
    WindowSettings w;
    w.used = s.on(k.used);
    w.bitmap = s.on(k.bitmap);
    w.animation = s.on(k.animation);
    w.fromUrl = s.on(k.url);
    w.picture = s.key[k.picture];
    w.sound = s.on(k.sound);
    w.soundFile = s.key[k.soundFile];
    w.cancelButton = s.on(k.cancel);
    w.loopAnimation = s.on(k.loopAnimation);
    w.loopSound = s.on(k.loopSound);
    const long seconds = project::number(s.closeAfterShown(k));
    // A day is as good as "until closed" and keeps the milliseconds in range.
    w.closeAfterSeconds = seconds < 0 ? 0 : seconds > 86400 ? 86400 : static_cast<int>(seconds);
    w.colour = colourOf(s.colourShown());
    return w;
}

uint32_t colourOf(const std::string& name) {
    struct Named {
        const char* name;
        uint32_t rgb;
    };
    static const Named kColours[] = {
        {"RED", 0xFF0000}, {"GREEN", 0x00FF00}, {"BLUE", 0x0000FF}, {"WHITE", 0xFFFFFF}, {"BLACK", 0x000000},
    };
    // The case counts: "RED" gives 0xFF0000, but "red" falls through to white.
    for (const Named& c : kColours)
        if (name == c.name) return c.rgb;
    return 0xFFFFFF;
}

std::vector<std::string> fileCandidates(const std::string& name, const std::string& dataFolder,
                                        const std::string& playerFolder) {
    std::vector<std::string> out;
    // The folders must end in a backslash, as they are simply put in front. With `D:\art\logo.bmp`
    // and `C:\T\` for both folders the list is `C:\T\logo.bmp`, `D:\art\logo.bmp`: the repeated
    // path is dropped.
    const std::string file = path::fileName(name);
    if (file.empty()) return out;
    auto add = [&](const std::string& path) {
        for (const std::string& have : out)
            if (have == path) return;
        out.push_back(path);
    };
    if (!dataFolder.empty()) add(dataFolder + file);
    if (!playerFolder.empty()) add(playerFolder + file);
    if (isAbsolute(name)) add(name);
    return out;
}

FileKind sniff(const std::string& head) {
    if (head.compare(0, 4, "GIF8") == 0) return FileKind::Gif;
    // Bytes 4 to 7 hold the RIFF size and are skipped. The length is tested first because compare
    // throws when its start lies beyond the end of the text.
    if (head.size() >= 12 && head.compare(0, 4, "RIFF") == 0 && head.compare(8, 4, "AVI ") == 0) return FileKind::Avi;
    if (head.size() >= 14 && head.compare(0, 2, "BM") == 0) return FileKind::Bitmap;
    return FileKind::Unknown;
}

}  // namespace kv::splash
