// The compact engine's installation window (dialog 102): a coloured header
// with the application's name, the six-step list, the file progress and a
// "Cancel" link that becomes "Done". Every step runs inside a timer handler
// on this thread:
//   1 (500 ms)  timer 4 on; the internet entries widen the bar; timer 2
//   2 (500 ms)  folders and files; timer 3
//   3 (500 ms)  finishing routine; item 5 working
//   4 (1000 ms) once finished: item 5 done, "Instalation Complete...", "Done"
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "compact/wrenlet_logic.h"
#include "ui/dialog.h"

namespace kv::compact {

class CInstallWindow : public ui::Dialog, private CompactUi {
public:
    explicit CInstallWindow(install::StartupRecord& rec);
    ~CInstallWindow() override;

    INT_PTR run() { return runModal(nullptr); }

    // The header band's colour.
    static COLORREF bandColor() { return RGB(63, 79, 128); }

protected:
    bool onInit() override;
    void onTimer(UINT_PTR id) override;
    HBRUSH onColor(HDC dc, HWND control, UINT message) override;
    bool onMessage(UINT msg, WPARAM w, LPARAM l, INT_PTR& result) override;
    void onDestroy() override;

private:
    // What the run shows.
    void message(const std::string& text) override;
    void progressRange(int maximum) override;
    void progressPosition(int position) override;
    void statusText(const std::string& text) override;
    void currentPath(const std::string& path) override;
    void stepState(int step, StepState state) override;

    void makeFonts();
    void fillSteps();
    bool overLink(LPARAM point) const;
    void setText(int id, const std::string& text);

    const install::StartupRecord& rec_;
    CompactInstall run_;
    HFONT nameFont_ = nullptr, textFont_ = nullptr, linkFont_ = nullptr;
    HBRUSH band_ = nullptr;
    HIMAGELIST states_ = nullptr;
    HCURSOR hand_ = nullptr;
    bool com_ = false;
};

}  // namespace kv::compact
