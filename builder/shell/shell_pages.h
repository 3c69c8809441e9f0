// The main window's pages that the shell itself provides: the category
// help page, and the pages whose editors are not part of the builder yet,
// which say what they are for.
#pragma once

#include <windows.h>

#include <string>

#include "builder/shell/shell_logic.h"
#include "ui/help_view.h"
#include "ui/page.h"

namespace kv::shell {

class CPlaceholderPage : public ui::Page {
public:
    CPlaceholderPage(int templateId, PageKind kind) : Page(templateId), kind_(kind) {}
    PageKind kind() const { return kind_; }

protected:
    bool onInit() override;

private:
    PageKind kind_;
};

// Shows <install folder>\html\<file> for the selected category node; an
// "app:" link's command goes to the sink (the main window).
class CCategoryHelp : public ui::Page {
public:
    explicit CCategoryHelp(ui::HelpCommandSink* sink);
    void showFile(const char* file);
    ui::HelpView& view() { return view_; }

protected:
    bool onInit() override;

private:
    ui::HelpCommandSink* sink_;
    ui::HelpView view_;
};

}  // namespace kv::shell
