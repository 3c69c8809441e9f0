// The multimedia splash player's reading: its command line, the [SPLASH]
// keys of each window with the engines' buffers, where packed files are
// looked for, and what a picture file holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/profile.h"
#include "companions/splash/splash_logic.h"
#include "setup/wizard/wizard_logic.h"

using namespace kv;
using namespace kv::splash;

namespace {

// when and dataFile are compared only for lines that parse; in rejected rows they are fillers.
struct CommandCase {
    const char* line;
    bool ok;
    When when;
    const char* dataFile;
};

TEST(SplashCommand, ParsesWhatTheEngineAndAPersonPass) {
    // The mode word is matched in any letter case but as a whole word, so BEFOREX fails. One word
    // in front of it may be a program name. A missing closing quote is tolerated, while a missing
    // or empty path makes the line invalid.
    const CommandCase cases[] = {
        {"BEFORE \"C:\\Temp\\pkg\\data.tag\"", true, When::Before, "C:\\Temp\\pkg\\data.tag"},
        {"AFTER \"C:\\Program Files\\Acme App\\data.tag\"", true, When::After,
         "C:\\Program Files\\Acme App\\data.tag"},
        // A program name in front, quoted or not.
        {"\"C:\\Temp\\KestrovaMM.exe\" BEFORE \"C:\\x y\\data.tag\"", true, When::Before, "C:\\x y\\data.tag"},
        {"KestrovaMM.exe after C:\\pkg\\data.tag", true, When::After, "C:\\pkg\\data.tag"},
        // An unquoted path with blanks is the rest of the line.
        {"BEFORE C:\\my setup\\data.tag  ", true, When::Before, "C:\\my setup\\data.tag"},
        {"  before   \"C:\\a\\data.tag", true, When::Before, "C:\\a\\data.tag"},
        {"BEFORE", false, When::Before, ""},
        {"BEFORE \"\"", false, When::Before, ""},
        {"DURING \"C:\\a\\data.tag\"", false, When::Before, ""},
        {"KestrovaMM.exe", false, When::Before, ""},
        {"", false, When::Before, ""},
        {"BEFOREX \"C:\\a\\data.tag\"", false, When::Before, ""},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.line);
        Command cmd;
        // An assertion, because after an unexpected failure cmd would hold nothing worth
        // comparing.
        ASSERT_EQ(parseCommandLine(c.line, cmd), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(cmd.when, c.when);
        EXPECT_EQ(cmd.dataFile, c.dataFile);
    }
}

// The engine's writer and the player's parser must agree, and the blank in Program Files makes the
// quotes necessary. The two literal checks at the end pin the text itself, since a round trip
// alone would also pass if both sides changed together.
TEST(SplashCommand, WhatTheEngineWritesReadsBack) {
    for (When when : {When::Before, When::After}) {
        const std::string line = commandLine(when, "C:\\Program Files\\Acme\\data.tag");
        Command cmd;
        ASSERT_TRUE(parseCommandLine(line, cmd));
        EXPECT_EQ(cmd.when, when);
        EXPECT_EQ(cmd.dataFile, "C:\\Program Files\\Acme\\data.tag");
    }
    EXPECT_EQ(commandLine(When::Before, "C:\\t\\data.tag"), "BEFORE \"C:\\t\\data.tag\"");
    EXPECT_EQ(commandLine(When::After, "C:\\t\\data.tag"), "AFTER \"C:\\t\\data.tag\"");
}

// Puts the section header in front, so callers pass only key lines, each ended with CR LF.
profile::Document splashData(const std::string& body) {
    profile::Document d;
    d.loadText("[SPLASH]\r\n" + body);
    return d;
}

TEST(SplashSettings, EachWindowReadsItsOwnKeys) {
    // The two windows have opposite values for every flag except used, so a key read from the
    // wrong window's set shows up as a failure. Key 23 is the exception to separate sets: it gives
    // the colour for both.
    const profile::Document d = splashData(
        "1=1\r\n2=0\r\n3=1\r\n4=1\r\n5=1\r\n11=C:\\art\\intro.gif\r\n12=C:\\art\\hello.wav\r\n"
        "15=0\r\n17=1\r\n18=0\r\n21=2\r\n"
        "6=1\r\n7=1\r\n8=0\r\n9=0\r\n10=0\r\n13=http://example.test/bye.bmp\r\n14=bye.wav\r\n"
        "16=1\r\n19=0\r\n20=1\r\n22=\r\n23=BLACK\r\n");
    const WindowSettings b = readWindow(d, When::Before);
    EXPECT_TRUE(b.used);
    EXPECT_FALSE(b.bitmap);
    EXPECT_TRUE(b.animation);
    EXPECT_FALSE(b.fromUrl);
    EXPECT_EQ(b.picture, "C:\\art\\intro.gif");
    EXPECT_TRUE(b.sound);
    EXPECT_EQ(b.soundFile, "C:\\art\\hello.wav");
    EXPECT_TRUE(b.cancelButton);
    EXPECT_TRUE(b.loopAnimation);
    EXPECT_FALSE(b.loopSound);
    EXPECT_EQ(b.closeAfterSeconds, 2);
    EXPECT_EQ(b.colour, 0x000000u);

    const WindowSettings a = readWindow(d, When::After);
    EXPECT_TRUE(a.used);
    EXPECT_TRUE(a.bitmap);
    EXPECT_FALSE(a.animation);
    EXPECT_TRUE(a.fromUrl);
    EXPECT_EQ(a.picture, "http://example.test/bye.bmp");
    EXPECT_FALSE(a.sound);
    EXPECT_EQ(a.soundFile, "bye.wav");
    EXPECT_FALSE(a.cancelButton);
    EXPECT_FALSE(a.loopAnimation);
    EXPECT_TRUE(a.loopSound);
    EXPECT_EQ(a.closeAfterSeconds, 0);  // empty reads as "0"
    EXPECT_EQ(a.colour, 0x000000u);     // one colour for both windows
}

struct FlagCase {
    const char* value;
    bool on;
};

TEST(SplashSettings, FlagsAreOnOnlyWhenExactlyOne) {
    // The value is compared as text, not as a number, which is why "01" is off.
    const FlagCase cases[] = {{"1", true}, {"0", false}, {"", false}, {"YES", false}, {"01", false}, {"1 ", true},
                              // A 9-character buffer keeps 8: "1" followed by more is not "1".
                              {"1xxxxxxxxx", false}};
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.value);
        // The store trims blanks around a value, as the system's profile functions do.
        EXPECT_EQ(readWindow(splashData(std::string("1=") + c.value + "\r\n"), When::Before).used, c.on);
    }
}

TEST(SplashSettings, TextsAreCutToTheEnginesBuffer) {
    // The name is 3 + 150 + 4 = 157 characters long. A 100-character buffer keeps 99 and the
    // terminator, so the expected text is "C:\" with 96 letters, and the extension is lost.
    const std::string longName = "C:\\" + std::string(150, 'p') + ".gif";
    const WindowSettings w =
        readWindow(splashData("1=1\r\n11=" + longName + "\r\n12=" + longName + "\r\n"), When::Before);
    EXPECT_EQ(w.picture, longName.substr(0, 99));
    EXPECT_EQ(w.soundFile, longName.substr(0, 99));
}

struct SecondsCase {
    const char* value;
    int seconds;
};

TEST(SplashSettings, CloseTimeIsALeadingNumber) {
    // Reading stops at the first character that is not part of the number, so "12 s" gives 12 and
    // "abc" gives 0. The result is then held between 0 and 86400, one day in seconds: -3 becomes 0
    // and 999999 becomes 86400.
    const SecondsCase cases[] = {{"", 0}, {"0", 0}, {"5", 5}, {"12 s", 12}, {"abc", 0}, {"-3", 0}, {"999999", 86400}};
    for (const SecondsCase& c : cases) {
        SCOPED_TRACE(c.value);
        // Keys 6 and 22 are the after-install window's use flag and close time, hence When::After.
        EXPECT_EQ(readWindow(splashData(std::string("6=1\r\n22=") + c.value + "\r\n"), When::After).closeAfterSeconds,
                  c.seconds);
    }
}

TEST(SplashSettings, MissingDataMeansNoWindow) {
    profile::Document empty;
    for (When when : {When::Before, When::After}) {
        const WindowSettings w = readWindow(empty, when);
        EXPECT_FALSE(w.used);
        // White is the colour when key 23 is absent, the same fallback that colourOf gives an
        // unknown name.
        EXPECT_EQ(w.colour, 0xFFFFFFu);
        EXPECT_EQ(w.closeAfterSeconds, 0);
    }
}

TEST(SplashSettings, ColourNames) {
    // Names match only in upper case; "red", an unknown name and an empty one all give white. The
    // values have red in the high byte, the reverse of a Windows COLORREF, so they cannot be
    // handed to GDI unchanged.
    const struct {
        const char* name;
        uint32_t rgb;
    } cases[] = {{"RED", 0xFF0000}, {"GREEN", 0x00FF00}, {"BLUE", 0x0000FF}, {"WHITE", 0xFFFFFF},
                 {"BLACK", 0x000000}, {"", 0xFFFFFF},    {"red", 0xFFFFFF},  {"PURPLE", 0xFFFFFF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(colourOf(c.name), c.rgb);
    }
}

TEST(SplashFiles, PackedFileBesideTheDataThenBesideThePlayerThenAsWritten) {
    // The arguments are the picture as written, the data file's folder and the player's folder.
    // Both folders end with a backslash, because the bare file name is joined straight on. The
    // order of the result is the order of preference, so a packed copy wins over a file at the
    // original path.
    EXPECT_EQ(fileCandidates("C:\\art\\intro.gif", "C:\\pkg\\", "C:\\Temp\\"),
              (std::vector<std::string>{"C:\\pkg\\intro.gif", "C:\\Temp\\intro.gif", "C:\\art\\intro.gif"}));
    // Built on Linux: the source path has slashes.
    EXPECT_EQ(fileCandidates("/home/dev/art/intro.gif", "C:\\pkg\\", "C:\\Temp\\"),
              (std::vector<std::string>{"C:\\pkg\\intro.gif", "C:\\Temp\\intro.gif", "/home/dev/art/intro.gif"}));
    // A bare name is never looked for in the current folder.
    EXPECT_EQ(fileCandidates("intro.gif", "C:\\pkg\\", "C:\\Temp\\"),
              (std::vector<std::string>{"C:\\pkg\\intro.gif", "C:\\Temp\\intro.gif"}));
    // The player started from the package folder: one place, tried once.
    EXPECT_EQ(fileCandidates("intro.gif", "C:\\pkg\\", "C:\\pkg\\"), (std::vector<std::string>{"C:\\pkg\\intro.gif"}));
    // Without a file name, as in an empty setting or a path that ends in a backslash, there is
    // nothing to look for and the list is empty.
    EXPECT_TRUE(fileCandidates("", "C:\\pkg\\", "C:\\Temp\\").empty());
    EXPECT_TRUE(fileCandidates("C:\\art\\", "C:\\pkg\\", "C:\\Temp\\").empty());
}

TEST(SplashFiles, KindFromTheFirstBytes) {
    // Heads with zero bytes in the middle are given an explicit length, since a plain literal
    // would end at the first zero. The AVI literal is split because the A after \x00 would
    // otherwise be read as another hex digit. RIFF alone does not decide the kind: the form type
    // at byte 8 must be AVI, so a WAVE file is Unknown. "BM" needs the whole 14-byte file header
    // behind it.
    const struct {
        std::string head;
        FileKind kind;
    } cases[] = {
        {"GIF89a\x10\x00", FileKind::Gif},
        {"GIF87a", FileKind::Gif},
        {std::string("RIFF\x10\x00\x00\x00" "AVI LIST", 16), FileKind::Avi},
        {std::string("RIFF\x10\x00\x00\x00" "WAVEfmt ", 16), FileKind::Unknown},
        {std::string("BM\x36\x00\x01\x00\x00\x00\x00\x00\x36\x00\x00\x00", 14), FileKind::Bitmap},
        {"BM", FileKind::Unknown},
        {"\xFF\xD8\xFF\xE0", FileKind::Unknown},
        {"", FileKind::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(sniff(c.head), c.kind) << c.head;
}

// Finish starts the player for the after-install window only in advanced
// mode with [SPLASH] 6 on, and hands it the data.tag the installation left.
TEST(SplashAfterInstall, FinishStartsThePlayerOnlyWhenTheWindowIsUsed) {
    // An empty arguments text means that no player is started. As with the window flags, only "1"
    // turns either setting on, so "YES" starts nothing.
    const struct {
        const char* advanced;
        const char* after;
        bool preview;
        const char* arguments;
    } cases[] = {
        {"1", "1", false, "AFTER \"C:\\Program Files\\Acme\\data.tag\""},
        {"1", "1", true, "AFTER \"C:\\Temp\\pkg\\data.tag\""},
        {"0", "1", false, ""},  // bitmap mode packs no player
        {"", "1", false, ""},
        {"1", "0", false, ""},
        {"1", "", false, ""},
        {"1", "YES", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.advanced) + "/" + c.after + (c.preview ? " preview" : ""));
        profile::Document d;
        d.set("MAINWINDOW", "ADVANCED", c.advanced);
        d.set("SPLASH", "6", c.after);
        d.set("SPLASH", "1", "1");  // the before-install window plays no part
        // A preview points the player at the package's own data.tag, the third argument. A real
        // installation uses the one in the install folder, which is passed without a final
        // backslash: C:\Program Files\Acme becomes C:\Program Files\Acme\data.tag, quoted because
        // of its blank.
        EXPECT_EQ(wizard::afterPlayerArguments(d, c.preview, "C:\\Temp\\pkg\\data.tag", "C:\\Program Files\\Acme"),
                  c.arguments);
    }
}

}  // namespace
