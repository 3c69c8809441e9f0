// The multimedia splash player in an advanced-mode package, end to end:
// packages built by kestrova-build (which packs the player, the picture and
// the sound) or by the test, setup.exe started in the package folder, the
// player's before-install window watched and clicked, the wizard going on,
// and the after-install window that Finish shows.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>

#include <cstdio>
#include <string>

#include "platform/win32/win32_platform.h"
#include "tests/windows/wizard/driver.h"
#include "tests/windows/wizard/package.h"
#include "tests/windows/wizard/setup_fixture.h"

namespace kv::e2e {

std::string g_setup, g_player, g_marker, g_builder, g_unsow;

namespace {


// The player's picture controls.
const int kBitmapControl = 1001, kGifControl = 1002, kAviControl = 1003;

// --- fixtures made here -----------------------------------------------------------------

// A GIF of `frames` solid frames (0xRRGGBB each), w x h, 20 hundredths per
// frame. The LZW data is written without compression: a clear code after
// every two literals keeps the code width at 3 bits for any decoder.
std::string gif(int w, int h, const std::vector<uint32_t>& frames) {
    std::string out = "GIF89a";
    auto u16 = [&](int v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    u16(w);
    u16(h);
    out += static_cast<char>(0xF1);  // global table of 4 colours
    out += '\0';
    out += '\0';
    for (int i = 0; i < 4; ++i) {
        const uint32_t c = i < static_cast<int>(frames.size()) ? frames[i] : 0;
        out += static_cast<char>((c >> 16) & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
        out += static_cast<char>(c & 0xFF);
    }
    out += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";  // loop for ever
    u16(0);
    out += '\0';
    for (size_t f = 0; f < frames.size(); ++f) {
        out += "\x21\xF9\x04";
        out += '\x04';  // disposal 1, no transparency
        u16(20);
        out += '\0';
        out += '\0';
        out += ',';
        u16(0);
        u16(0);
        u16(w);
        u16(h);
        out += '\0';
        out += '\x02';  // minimum code size
        std::string data;
        uint32_t acc = 0;
        int bits = 0;
        auto put = [&](int code) {
            acc |= static_cast<uint32_t>(code) << bits;
            bits += 3;
            while (bits >= 8) {
                data += static_cast<char>(acc & 0xFF);
                acc >>= 8;
                bits -= 8;
            }
        };
        const int pixels = w * h;
        for (int i = 0; i < pixels; ++i) {
            if (i % 2 == 0) put(4);  // clear
            put(static_cast<int>(f));
        }
        put(5);  // end
        if (bits > 0) data += static_cast<char>(acc & 0xFF);
        for (size_t i = 0; i < data.size(); i += 255) {
            const size_t n = data.size() - i < 255 ? data.size() - i : 255;
            out += static_cast<char>(n);
            out += data.substr(i, n);
        }
        out += '\0';
    }
    out += ';';
    return out;
}

// Half a second of a quiet 8-bit tone.
std::string wav() {
    const int rate = 8000, samples = rate / 2;
    std::string pcm;
    for (int i = 0; i < samples; ++i) pcm += static_cast<char>(128 + ((i / 8) % 2 ? 8 : -8));
    std::string out = "RIFF";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    u32(36 + static_cast<uint32_t>(pcm.size()));
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    out += "data";
    u32(static_cast<uint32_t>(pcm.size()));
    return out + pcm;
}

// --- the player's window --------------------------------------------------------------

struct Found {
    std::string caption;
    HWND window;
};

BOOL CALLBACK findPlayer(HWND h, LPARAM p) {
    Found& f = *reinterpret_cast<Found*>(p);
    if (IsWindowVisible(h) && className(h) == "#32770" && text(h) == f.caption && GetDlgItem(h, kGifControl) &&
        GetDlgItem(h, kAviControl)) {
        f.window = h;
        return FALSE;
    }
    return TRUE;
}

// The player's window with this caption, of any process.
HWND playerWindow(const std::string& caption) {
    Found f{caption, nullptr};
    EnumWindows(findPlayer, reinterpret_cast<LPARAM>(&f));
    return f.window;
}

HWND waitPlayer(const std::string& caption, DWORD ms) {
    HWND h = nullptr;
    waitUntil([&] { return (h = playerWindow(caption)) != nullptr; }, ms);
    return h;
}

SIZE clientSize(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return {r.right, r.bottom};
}

// The colour on the screen at a point of a window's client area (its
// centre by default), 0xRRGGBB.
uint32_t screenColourAt(HWND window, int x = -1, int y = -1) {
    const SIZE size = clientSize(window);
    POINT p = {x < 0 ? size.cx / 2 : x, y < 0 ? size.cy / 2 : y};
    ClientToScreen(window, &p);
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(nullptr, dc);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Whether the screen can be read back: the desktop's corner shows its
// colour. A Wine desktop that lost its window reads black everywhere; the
// colour checks are then left out (and said so) while the rest still runs.
bool screenReadable() {
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, 1, 1);
    ReleaseDC(nullptr, dc);
    if (c != 0 && c != CLR_INVALID) return true;
    std::printf("note: the screen reads black; colour checks left out\n");
    return false;
}

class SplashTest : public SetupTest {
protected:
    SplashTest() : SetupTest("C:\\kvsplash") {}

    // Advanced mode, the welcome and destination pages, one program.
    void app(const std::string& name) {
        SetupTest::app(name);
        pkg_->pages("10001000000");  // welcome and destination
        pkg_->set("MAINWINDOW", "BITMAP", "0");
        pkg_->set("MAINWINDOW", "ADVANCED", "1");
        pkg_->addEntry("app.exe", readBytes(g_marker), node("app.exe"));
    }
    // A package made by the test, with the player and the uninstaller packed.
    void start() {
        pkg_->addLooseFrom("KestrovaMM.exe", g_player);
        pkg_->addLoose("unsow.exe", "MZ stand-in");
        ASSERT_TRUE(pkg_->write(g_setup));
        ASSERT_TRUE(setup_.start(pkg_->folder() + "\\setup.exe", pkg_->folder()));
    }
    // Welcome, Destination, the installation: up to the Finish button.
    void installToFinish() {
        ASSERT_TRUE(waitWizard());
        ASSERT_TRUE(waitTitle("Welcome to Kestrova for " + app_ + "."));
        click(child(wizard_, 3));
        ASSERT_TRUE(waitTitle("Choose Destination Location"));
        click(child(wizard_, 3));
        ASSERT_TRUE(waitUntil([&] { return text(child(wizard_, 1031)) == "Finish"; }, kStart));
    }
};

// --- before the installation -------------------------------------------------------------

TEST_F(SplashTest, BuiltPackageShowsTheGifWithItsSoundForTwoSecondsThenTheWizard) {
    if (g_builder.empty() || g_unsow.empty()) GTEST_SKIP() << "no --builder/--unsow";
    app("Splash Built");
    // The developer's files, named by full source paths as the builder keeps them.
    pkg_->addLoose("intro.gif", gif(160, 100, {0xC03020, 0x2060C0}));
    pkg_->addLoose("chime.wav", wav());
    pkg_->set("SPLASH", "1", "1");
    pkg_->set("SPLASH", "3", "1");
    pkg_->set("SPLASH", "11", pkg_->sources() + "\\intro.gif");
    pkg_->set("SPLASH", "5", "1");
    pkg_->set("SPLASH", "12", pkg_->sources() + "\\chime.wav");
    pkg_->set("SPLASH", "17", "1");
    pkg_->set("SPLASH", "21", "2");
    pkg_->set("SPLASH", "23", "BLACK");
    pkg_->set("BUILD", "1", "Package");
    pkg_->set("BUILD", "3", "Windows 2000 Style (Default)");
    pkg_->set("BUILD", "4", "0");
    // The builder's install folder: the engine, the player, the uninstaller.
    const std::string package =
        buildPackage(g_builder, "Built", {{g_setup, "setup.exe"}, {g_player, "KestrovaMM.exe"}, {g_unsow, "unsow.exe"}});
    ASSERT_FALSE(package.empty());
    ASSERT_TRUE(exists(package + "file1.CAB"));

    ASSERT_TRUE(setup_.start(package + "setup.exe", package));
    HWND splash = waitPlayer(app_, kStart);
    ASSERT_NE(splash, nullptr);
    const DWORD shown = GetTickCount();
    HWND picture = child(splash, kGifControl);
    ASSERT_TRUE(visible(picture));
    EXPECT_FALSE(visible(child(splash, kBitmapControl)));
    EXPECT_FALSE(visible(child(splash, IDCANCEL)));
    EXPECT_EQ(clientSize(picture).cx, 160);
    EXPECT_EQ(clientSize(picture).cy, 100);
    if (screenReadable()) {
        // The frames play: the picture's centre takes both colours.
        bool red = false, blue = false;
        waitUntil([&] {
            const uint32_t c = screenColourAt(picture);
            red = red || c == 0xC03020;
            blue = blue || c == 0x2060C0;
            return red && blue;
        }, 1800);
        EXPECT_TRUE(red && blue);
        // Around the picture, the chosen colour.
        EXPECT_EQ(screenColourAt(splash, -1, clientSize(splash).cy - 4), 0x000000u);
    }
    screenshot("splash-before-gif");
    // The preparation window waits for the player, the wizard is not there yet.
    EXPECT_NE(findDialogWith(setup_.pid(), 1009), nullptr);
    EXPECT_EQ(findTop(setup_.pid(), app_ + " - Kestrova"), nullptr);

    ASSERT_TRUE(waitUntil([&] { return !IsWindow(splash); }, 8000));
    const DWORD lasted = GetTickCount() - shown;
    EXPECT_GE(lasted, 1500u);
    EXPECT_LE(lasted, 4000u);
    ASSERT_TRUE(waitWizard());
    pressKey(wizard_, VK_ESCAPE);
    EXPECT_EQ(exitCode(), 0u);
}

TEST_F(SplashTest, CancelClosesTheSplashAndSetupGoesOn) {
    app("Splash Cancel");
    pkg_->addLoose("logo.bmp", solidBitmap(200, 120, RGB(0x30, 0xA0, 0x50)));
    pkg_->set("SPLASH", "1", "1");
    pkg_->set("SPLASH", "2", "1");
    pkg_->set("SPLASH", "11", "D:\\art\\logo.bmp");
    pkg_->set("SPLASH", "4", "1");
    pkg_->set("SPLASH", "21", "0");  // until the user closes it
    start();
    HWND splash = waitPlayer(app_, kStart);
    ASSERT_NE(splash, nullptr);
    HWND cancel = child(splash, IDCANCEL);
    ASSERT_TRUE(visible(cancel));
    EXPECT_EQ(text(cancel), "Cancel");
    HWND picture = child(splash, kBitmapControl);
    ASSERT_TRUE(visible(picture));
    EXPECT_EQ(clientSize(picture).cx, 200);
    EXPECT_EQ(clientSize(picture).cy, 120);
    if (screenReadable()) {
        EXPECT_TRUE(waitUntil([&] { return screenColourAt(picture) == 0x30A050; }, kStep));
        // White by default around it.
        EXPECT_EQ(screenColourAt(splash, -1, 3), 0xFFFFFFu);
    }
    screenshot("splash-before-cancel");
    // It stays: nothing closes it but the user.
    EXPECT_FALSE(waitUntil([&] { return !IsWindow(splash); }, 3000));
    EXPECT_EQ(findTop(setup_.pid(), app_ + " - Kestrova"), nullptr);
    click(cancel);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(splash); }, kStep));
    // Cancel closes the splash only: the installation goes on.
    ASSERT_TRUE(waitWizard());
    ASSERT_TRUE(waitTitle("Welcome to Kestrova for " + app_ + "."));
    pressKey(wizard_, VK_ESCAPE);
    EXPECT_EQ(exitCode(), 0u);
}

TEST_F(SplashTest, MissingPictureShowsTheWindowWithoutIt) {
    app("Splash Missing");
    pkg_->set("SPLASH", "1", "1");
    pkg_->set("SPLASH", "3", "1");
    pkg_->set("SPLASH", "11", "D:\\art\\gone.gif");  // not in the package
    pkg_->set("SPLASH", "5", "1");
    pkg_->set("SPLASH", "12", "D:\\art\\gone.wav");
    pkg_->set("SPLASH", "21", "1");
    pkg_->set("SPLASH", "23", "BLUE");
    start();
    HWND splash = waitPlayer(app_, kStart);
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(visible(child(splash, kGifControl)));
    EXPECT_FALSE(visible(child(splash, kBitmapControl)));
    EXPECT_FALSE(visible(child(splash, kAviControl)));
    if (screenReadable()) EXPECT_TRUE(waitUntil([&] { return screenColourAt(splash) == 0x0000FF; }, 1000));
    screenshot("splash-before-missing");
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(splash); }, kStep));
    ASSERT_TRUE(waitWizard());
    pressKey(wizard_, VK_ESCAPE);
    EXPECT_EQ(exitCode(), 0u);
}

// --- after the installation ----------------------------------------------------------------

TEST_F(SplashTest, FinishShowsTheAfterWindowBeforeStartingTheProgram) {
    app("Splash After");
    pkg_->addLoose("thanks.bmp", solidBitmap(180, 90, RGB(0xE0, 0xC0, 0x20)));
    pkg_->set("SPLASH", "1", "0");  // no window before
    pkg_->set("SPLASH", "6", "1");
    pkg_->set("SPLASH", "7", "1");
    pkg_->set("SPLASH", "13", "D:\\art\\thanks.bmp");
    pkg_->set("SPLASH", "9", "1");
    pkg_->set("SPLASH", "22", "0");
    pkg_->set("SPLASH", "23", "RED");
    pkg_->set("DIALOG", "COMPLETE6", "1");  // Finish starts the program
    start();
    installToFinish();
    EXPECT_EQ(playerWindow(app_), nullptr);  // nothing before the installation
    ASSERT_TRUE(exists(defaultFolder() + "\\data.tag"));
    click(child(wizard_, 1031));

    HWND splash = waitPlayer(app_, kStep);
    ASSERT_NE(splash, nullptr);
    HWND picture = child(splash, kBitmapControl);
    ASSERT_TRUE(visible(picture));
    if (screenReadable()) {
        EXPECT_TRUE(waitUntil([&] { return screenColourAt(picture) == 0xE0C020; }, kStep));
        EXPECT_EQ(screenColourAt(splash, -1, 3), 0xFF0000u);
    }
    // The wizard made way, and the program waits for the window.
    EXPECT_FALSE(visible(wizard_));
    screenshot("splash-after-finish");
    EXPECT_FALSE(waitUntil([&] { return exists(defaultFolder() + "\\app.exe.txt"); }, 1500));
    EXPECT_TRUE(setup_.running());
    click(child(splash, IDCANCEL));
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(splash); }, kStep));
    EXPECT_EQ(exitCode(), 0u);
    EXPECT_TRUE(waitUntil([&] { return exists(defaultFolder() + "\\app.exe.txt"); }, kStep));
}

TEST_F(SplashTest, NoAfterWindowWhenItIsNotUsed) {
    app("Splash No After");
    pkg_->set("SPLASH", "1", "0");
    pkg_->set("SPLASH", "6", "0");
    pkg_->set("SPLASH", "13", "D:\\art\\thanks.bmp");
    pkg_->set("DIALOG", "COMPLETE6", "1");
    start();
    installToFinish();
    click(child(wizard_, 1031));
    EXPECT_EQ(exitCode(), 0u);
    EXPECT_TRUE(waitUntil([&] { return exists(defaultFolder() + "\\app.exe.txt"); }, kStep));
    EXPECT_EQ(playerWindow(app_), nullptr);
}

}  // namespace
}  // namespace kv::e2e

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const size_t eq = a.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = a.substr(0, eq), value = kv::e2e::windowsPath(a.substr(eq + 1));
        if (name == "--setup") kv::e2e::g_setup = value;
        if (name == "--player") kv::e2e::g_player = value;
        if (name == "--marker") kv::e2e::g_marker = value;
        if (name == "--builder") kv::e2e::g_builder = value;
        if (name == "--unsow") kv::e2e::g_unsow = value;
    }
    if (kv::e2e::g_setup.empty() || kv::e2e::g_player.empty() || kv::e2e::g_marker.empty()) {
        std::fprintf(stderr, "usage: kv_splash_e2e --setup=PATH --player=PATH --marker=PATH [--builder= --unsow=]\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
