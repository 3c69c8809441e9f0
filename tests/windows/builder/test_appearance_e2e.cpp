// The builder's appearance pages end to end under Wine: the main window page
// with its splash window dialog, driven as a user drives them, then the
// saved MAINWINDOW and SPLASH sections compared with what the pages showed.
#include "tests/windows/builder/builder_fixture.h"

namespace kv::e2e {
namespace {

// Main window page and splash window dialog.
const int kMwBrowse = 1001, kMwTitle = 1002, kMwBitmap = 1003, kMwColour = 1011, kMwBackground = 1061,
          kMwBitmapMode = 1064, kMwAdvancedMode = 1143;
const int kSpBeforeUsed = 1069, kSpBeforeUrl = 1012, kSpBeforePicture = 1002, kSpBeforeBrowse = 1142,
          kSpBeforeCancel = 1065, kSpAfterUsed = 1068, kSpAfterAnimation = 1011, kSpAfterPicture = 1004,
          kSpAfterBrowse = 1144, kSpAfterLoop = 1071, kSpAfterClose = 1007, kSpBeforeClose = 1006, kSpColour = 1014,
          kSpBeforeLoop = 1067;

const char kMainWindowSection[] =
    "[MAINWINDOW]\r\n1=Walk Setup\r\n2=C:\\kvbuilder\\old.bmp\r\n3=\r\n4=Red\r\n5=1\r\n6=1\r\nBackGround=SIM\r\n"
    "LeftImageS=0\r\nTopImageS=1\r\nLeftImage=\r\nTopImage=\r\nBITMAP=1\r\nADVANCED=0\r\n";

class AppearanceTest : public BuilderTest {
protected:
    HWND openWalk(const std::string& extra = "") {
        writeFile(install("walk.psi"), std::string(kWalkProject) + kMainWindowSection + extra);
        HWND main = openProject(install("walk.psi"), "Walk App");
        if (!main || !waitTitle(main, "General Information")) return nullptr;
        return main;
    }
    HWND openSplashDialog(HWND page) {
        click(child(page, kMwBrowse));
        return waitTop(builder_.pid(), "Splash Window Configuration...", kStep, "#32770");
    }
    static void chooseColour(HWND combo, const char* colour) {
        SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(colour));
    }
};

TEST_F(AppearanceTest, MainWindowPageAndItsSplashWindowsAreSaved) {
    writeFile("C:\\kvbuilder\\splash.bmp", "BM");
    writeFile("C:\\kvbuilder\\spin.gif", "GIF89a");
    HWND main = openWalk();
    ASSERT_NE(main, nullptr);
    HWND page = nextTo(main, "Main Window");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(child(page, kMwBitmapMode), nullptr);

    // As loaded.
    EXPECT_EQ(text(child(page, kMwTitle)), "Walk Setup");
    EXPECT_EQ(text(child(page, kMwBitmap)), "C:\\kvbuilder\\old.bmp");
    EXPECT_EQ(text(child(page, kMwColour)), "Red");
    EXPECT_TRUE(checked(child(page, kMwBackground)));
    EXPECT_TRUE(checked(child(page, kMwBitmapMode)));
    EXPECT_EQ(text(child(page, kMwBrowse)), "Browse");
    EXPECT_TRUE(enabled(child(page, kMwBitmap)));

    // Advanced and back keeps the bitmap path.
    click(child(page, kMwAdvancedMode));
    EXPECT_TRUE(waitUntil([&] { return text(child(page, kMwBrowse)) == "Configure"; }, kStep));
    EXPECT_FALSE(enabled(child(page, kMwBitmap)));
    click(child(page, kMwBitmapMode));
    EXPECT_TRUE(waitUntil([&] { return text(child(page, kMwBrowse)) == "Browse"; }, kStep));
    EXPECT_TRUE(enabled(child(page, kMwBitmap)));
    EXPECT_EQ(text(child(page, kMwBitmap)), "C:\\kvbuilder\\old.bmp");

    // Browse: a cancelled choice empties the box, a chosen one fills it.
    click(child(page, kMwBrowse));
    ASSERT_TRUE(answerFileDialog(""));
    EXPECT_TRUE(waitUntil([&] { return text(child(page, kMwBitmap)).empty(); }, kStep));
    click(child(page, kMwBrowse));
    ASSERT_TRUE(answerFileDialog("C:\\kvbuilder\\splash.bmp"));
    EXPECT_TRUE(waitUntil([&] { return text(child(page, kMwBitmap)) == "C:\\kvbuilder\\splash.bmp"; }, kStep))
        << text(child(page, kMwBitmap));

    setText(child(page, kMwTitle), "Walk App Installer");
    chooseColour(child(page, kMwColour), "Blue");
    click(child(page, kMwBackground));
    click(child(page, kMwAdvancedMode));
    ASSERT_TRUE(waitUntil([&] { return text(child(page, kMwBrowse)) == "Configure"; }, kStep));
    shot(main, "builder-main-window-page");

    // The splash windows: a project without SPLASH shows no picture kind,
    // "WHITE" and zero seconds, every group greyed until it is ticked.
    HWND splash = openSplashDialog(page);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(text(child(splash, kSpColour)), "WHITE");
    EXPECT_EQ(text(child(splash, kSpBeforeClose)), "0");
    EXPECT_FALSE(enabled(child(splash, kSpBeforeUrl)));
    click(child(splash, kSpBeforeUsed));
    ASSERT_TRUE(waitUntil([&] { return enabled(child(splash, kSpBeforeUrl)); }, kStep));
    click(child(splash, kSpBeforeUrl));
    EXPECT_TRUE(waitUntil([&] { return text(child(splash, kSpBeforePicture)) == "http://"; }, kStep));
    EXPECT_FALSE(enabled(child(splash, kSpBeforeBrowse)));
    setText(child(splash, kSpBeforePicture), "http://127.0.0.1/intro.bmp");
    click(child(splash, kSpBeforeCancel));
    // The after-install window: an animated GIF ticks and greys its loop only.
    click(child(splash, kSpAfterUsed));
    ASSERT_TRUE(waitUntil([&] { return enabled(child(splash, kSpAfterAnimation)); }, kStep));
    click(child(splash, kSpAfterAnimation));
    click(child(splash, kSpAfterBrowse));
    ASSERT_TRUE(answerFileDialog("C:\\kvbuilder\\spin.gif"));
    EXPECT_TRUE(waitUntil([&] { return text(child(splash, kSpAfterPicture)) == "C:\\kvbuilder\\spin.gif"; }, kStep));
    EXPECT_TRUE(waitUntil([&] { return checked(child(splash, kSpAfterLoop)); }, kStep));
    EXPECT_FALSE(enabled(child(splash, kSpAfterLoop)));
    EXPECT_FALSE(checked(child(splash, kSpBeforeLoop)));
    EXPECT_TRUE(enabled(child(splash, kSpBeforeLoop)));
    setText(child(splash, kSpAfterClose), "5");
    chooseColour(child(splash, kSpColour), "BLACK");
    shot(splash, "builder-splash-window-dialog");
    click(child(splash, IDOK));
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(splash); }, kStep));

    // Cancel keeps nothing of what was changed.
    splash = openSplashDialog(page);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(text(child(splash, kSpColour)), "BLACK");
    EXPECT_TRUE(checked(child(splash, kSpBeforeUrl)));
    click(child(splash, kSpBeforeUsed));
    setText(child(splash, kSpAfterClose), "99");
    click(child(splash, IDCANCEL));
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(splash); }, kStep));

    command(main, kSave);
    ASSERT_TRUE(answerMessage("Project saved..."));
    const std::string saved = readFile(install("walk.psi"));
    EXPECT_EQ(section(saved, "MAINWINDOW"),
              "[MAINWINDOW]\r\n1=Walk App Installer\r\n2=C:\\kvbuilder\\splash.bmp\r\n3=\r\n4=Blue\r\n5=1\r\n6=1\r\n"
              "BackGround=NAO\r\nLeftImageS=0\r\nTopImageS=1\r\nLeftImage=\r\nTopImage=\r\nBITMAP=0\r\nADVANCED=1\r\n");
    EXPECT_EQ(section(saved, "SPLASH"),
              "[SPLASH]\r\n1=1\r\n2=0\r\n3=0\r\n4=1\r\n5=0\r\n6=1\r\n7=0\r\n8=1\r\n9=0\r\n10=0\r\n"
              "11=http://127.0.0.1/intro.bmp\r\n12=\r\n13=C:\\kvbuilder\\spin.gif\r\n14=\r\n15=1\r\n16=0\r\n17=0\r\n"
              "18=0\r\n19=1\r\n20=0\r\n21=0\r\n22=5\r\n23=BLACK\r\n");
    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
}

TEST_F(AppearanceTest, MainWindowPageInPortuguese) {
    writeFile(install("morvane.txt"), "");
    HWND main = nullptr;
    writeFile(install("walk.psi"), std::string(kWalkProject) + kMainWindowSection);
    main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(waitTitle(main, "Informa\xE7\xE3o Geral"));
    click(child(main, kNext));
    ASSERT_TRUE(waitUntil([&] { HWND p = shownPage(main); return p && child(p, kMwBitmapMode); }, kStep));
    HWND page = shownPage(main);
    const struct {
        int id;
        const char* caption;
    } captions[] = {{1033, "Cor de fundo:"}, {1032, "Janela de Fundo"}, {kMwBackground, "Usar janela de fundo"},
                    {kMwBrowse, "Procurar"}};
    for (const auto& c : captions) EXPECT_EQ(text(child(page, c.id)), c.caption) << c.id;
    shot(main, "builder-main-window-page-portuguese");
    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
}

}  // namespace
}  // namespace kv::e2e
