// The welcome player's window: the title (picture, text or animation) across
// the top, the sound, and up to four buttons that run their commands.
//
//     kv::welcome::CWelcomePlayer player(screen, folders);
//     player.runModal(nullptr);
#pragma once

#include "companions/welcome/welcome_logic.h"
#include "ui/dialog.h"
#include "ui/picture.h"
#include "updater/gif_player_win32.h"

namespace kv::welcome {

class CWelcomePlayer : public ui::Dialog {
public:
    CWelcomePlayer(const Screen& screen, const PlayerFolders& folders);
    ~CWelcomePlayer() override;

protected:
    bool onInit() override;
    bool onCommand(int id, int code, HWND control) override;
    bool onMessage(UINT msg, WPARAM w, LPARAM l, INT_PTR& result) override;
    HBRUSH onColor(HDC dc, HWND control, UINT message) override;
    void onDestroy() override;

private:
    void layout();
    void startTitle();
    void drawTitle(const DRAWITEMSTRUCT& item) const;
    int scaled(int pixelsAt96) const { return MulDiv(pixelsAt96, dpi_, 96); }

    const Screen& screen_;
    const PlayerFolders& folders_;
    int dpi_ = 96;
    ui::Picture picture_;
    gif::Player gifPlayer_;
    HFONT titleFont_ = nullptr;
    HBRUSH ground_ = nullptr;
};

}  // namespace kv::welcome
