/*
 * Fills the shell's own pages when they are created: a placeholder gets its fixed text, the help
 * page opens the root's file.
 */
#include "builder/shell/shell_pages.h"

#include "builder/shell/resource.h"
#include "builder/shell/texts.h"

namespace kv::shell {

bool CPlaceholderPage::onInit() {
    Page::onInit();
    if (const ControlText* text = placeholderText(kind_)) setItemText(IDC_PAGE_TEXT, pick(*text, state().portuguese));
    return true;
}

CCategoryHelp::CCategoryHelp(ui::HelpCommandSink* sink) : Page(IDD_PAGE_CATEGORY_HELP), sink_(sink) {}

bool CCategoryHelp::onInit() {
    Page::onInit();
    view_.setPortuguese(state().portuguese);
    view_.attach(hwnd(), IDC_HELP_VIEW, sink_);
    showFile(kTree[kRootNode].helpFile);
    return true;
}

// `file` must not be null; page nodes carry a null helpFile, so only Help nodes qualify.
void CCategoryHelp::showFile(const char* file) {
    view_.navigate(state().installFolder + "\\html\\" + file);
}

}  // namespace kv::shell
