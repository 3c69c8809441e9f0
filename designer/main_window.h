// The designer's main window (dialog 129): the tree of seven items on the
// left, the Title and Functions pages or a help page on the right, Back,
// Next and Build below, menu 132 and a toolbar of New, Load and Save.
//
//     kv::welcome::CMainWindow window(installFolder, project);
//     window.runModal(nullptr);
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "designer/chooser.h"
#include "designer/pages.h"
#include "ui/dialog.h"
#include "ui/header_band.h"
#include "ui/help_view.h"
#include "ui/page.h"

namespace kv::welcome {

class CMainWindow : public ui::Dialog {
public:
    CMainWindow(const std::string& installFolder, const Project& project);

protected:
    bool onInit() override;
    bool onCommand(int id, int code, HWND control) override;
    bool onNotify(int id, NMHDR* header, LRESULT& result) override;
    HBRUSH onColor(HDC dc, HWND control, UINT message) override;

private:
    void createToolbar();
    void fillTree();
    void showItem(int index);
    void selectItem(int index);
    void step(bool forward);
    void loadPages();
    bool save();
    void buildProject();
    void chooseAgain(bool reload);
    void updateCaption();

    std::string installFolder_;
    Project project_;
    ui::HeaderBand band_;
    ui::PageHost host_;
    ui::HelpView help_;
    CTitlePage title_;
    CFunctionsPage functions_;
    HTREEITEM items_[7] = {};
    int shown_ = -1;
};

}  // namespace kv::welcome
