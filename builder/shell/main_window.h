// The builder's project window (dialog 102): the page tree on the left, the
// header band and the visible page on the right, Back/Next/Build, the menu
// and the toolbar. It holds the open project's record; the pages bind to
// it, and Save applies every page and writes the record in one go.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <vector>

#include "builder/shell/shell_logic.h"
#include "builder/shell/shell_pages.h"
#include "common/project.h"
#include "ui/dialog.h"
#include "ui/header_band.h"
#include "ui/help_view.h"
#include "ui/page.h"

namespace kv::shell {

class CMainWindow : public ui::Dialog, private ui::HelpCommandSink {
public:
    CMainWindow();
    ~CMainWindow() override;

    // The node shown now (an index of kTree).
    int currentNode() const { return node_; }
    // Save: every page applied, the project written, the pending language
    // file moved into place. False when a page refuses or the file cannot
    // be written.
    bool saveAll();

protected:
    bool onInit() override;
    bool onCommand(int id, int code, HWND control) override;
    bool onNotify(int id, NMHDR* header, LRESULT& result) override;
    void onTimer(UINT_PTR id) override;
    HBRUSH onColor(HDC dc, HWND control, UINT message) override;
    bool onMessage(UINT msg, WPARAM w, LPARAM l, INT_PTR& result) override;

private:
    void onHelpCommand(const std::string& command) override;

    void createToolbar();
    void createPages();
    void buildTree();
    void openProject();
    void select(int node);
    void back();
    void next();
    void build(bool fromNext);
    void preview();
    void backToChooser();
    void toggleFastLoad();
    void startCompanion(const char* program);
    void open(const std::string& address);
    ui::Page* pageFor(int node);

    project::Project project_;
    ui::PageHost host_;
    std::unique_ptr<CCategoryHelp> help_;
    // The pages of the tree: content pages, or placeholders for the rest.
    std::vector<std::pair<PageKind, std::unique_ptr<ui::Page>>> pages_;
    HTREEITEM items_[kTreeNodes] = {};
    HIMAGELIST images_ = nullptr;
    HWND toolbar_ = nullptr;
    ui::HeaderBand band_;
    int node_ = -1;
    bool shown_ = false;
    bool blinking_ = false;
};

}  // namespace kv::shell
