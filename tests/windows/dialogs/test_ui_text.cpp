// The window framework's texts: ANSI strings of the program's text code page,
// put into windows and read back through the wide-character functions.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ui/controls.h"

namespace kv::ui {
namespace {

// Leaves the system's code page set again whatever a test did.
class TextCodePage : public ::testing::Test {
protected:
    void TearDown() override { setTextCodePage(0); }
};

TEST_F(TextCodePage, ConvertsFromTheLanguagesCodePageWhateverTheSystemsIs) {
    struct Case {
        unsigned codePage;
        const char* bytes;
        const wchar_t* wide;
    } cases[] = {
        {1250, "\xA3\xB9" "czenie", L"\x0141\x0105" L"czenie"},  // Polish "Łączenie"
        {1257, "Installit\xFC\xFCp, kl\xF5psake", L"Installit\x00FC\x00FCp, kl\x00F5psake"},
        {1252, "Zur\xFC" "ck \xAE", L"Zur\x00FC" L"ck \x00AE"},
        {1250, "", L""},
    };
    for (const Case& c : cases) {
        setTextCodePage(c.codePage);
        EXPECT_EQ(textCodePage(), c.codePage);
        EXPECT_EQ(wideText(c.bytes), c.wide) << c.codePage << " " << c.bytes;
        EXPECT_EQ(narrowText(c.wide), c.bytes) << c.codePage;
    }
}

TEST_F(TextCodePage, AnUnknownCodePageFallsBackToTheSystems) {
    setTextCodePage(1250);
    setTextCodePage(54321);  // no such code page
    EXPECT_EQ(textCodePage(), 0u);
    wchar_t system[4] = L"";
    MultiByteToWideChar(CP_ACP, 0, "\xA3\xB9", 2, system, 4);
    EXPECT_EQ(wideText("\xA3\xB9"), system);
    EXPECT_NE(wideText("\xA3\xB9"), L"\x0141\x0105");  // not Polish any more
}

TEST_F(TextCodePage, AWindowHoldsTheLettersOfAnotherCodePage) {
    ASSERT_EQ(GetACP(), 1252u) << "the point is a system whose code page lacks these letters";
    setTextCodePage(1250);
    HWND box = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    setWindowText(box, "\xA3\xB9" "czenie z serwerem...");
    wchar_t got[64] = L"";
    GetWindowTextW(box, got, 64);
    EXPECT_STREQ(got, L"\x0141\x0105" L"czenie z serwerem...");
    EXPECT_EQ(windowText(box), "\xA3\xB9" "czenie z serwerem...");
    DestroyWindow(box);
}

}  // namespace
}  // namespace kv::ui
