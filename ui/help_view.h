// The help view: our own help pages (html\*.htm) shown in the system's
// rich-edit control, with working links. We carry no browser engine: the
// pages are ours and simple, so ui/help_document.* reads them into text,
// styles and links, and the rich-edit control (present on every Windows and
// under Wine) shows them.
//
// A link to another page opens it in the view; "#name" scrolls there; an
// address beginning with "app:" is handed to the owner as a command; a web
// address or any other file is opened through the shell as the link control
// opens its address.
//
//     class CHelpPane : public kv::ui::Dialog, kv::ui::HelpCommandSink {
//         bool onInit() override {
//             view_.attach(hwnd(), 1000, this);  // over the placeholder 1000
//             view_.navigate(installFolder + "\\html\\welcome.htm");
//             return true;
//         }
//         void onHelpCommand(const std::string& command) override { ... }
//         kv::ui::HelpView view_;
//     };
//
// The help windows of the builder ("Help About Styles", "Default Destination
// Information", the database support page of the new project dialog) are one
// call: showHelpDialog(owner, page, caption).
#pragma once

#include <windows.h>

#include <string>

#include "ui/help_document.h"

namespace kv::ui {

// The owner of a view: receives the rest of an "app:" address.
class HelpCommandSink {
public:
    virtual ~HelpCommandSink() = default;
    virtual void onHelpCommand(const std::string& command) = 0;
};

class HelpView {
public:
    HelpView() = default;
    ~HelpView();
    HelpView(const HelpView&) = delete;
    HelpView& operator=(const HelpView&) = delete;

    // Takes the place of control `placeholderId` of `parent`: the same id,
    // the same rectangle; the placeholder is destroyed.
    bool attach(HWND parent, int placeholderId, HelpCommandSink* owner = nullptr);
    // A new view at `rect` (client coordinates of `parent`) with `id`.
    bool create(HWND parent, int id, const RECT& rect, HelpCommandSink* owner = nullptr);

    // Shows the page at `path` (a file). A page that cannot be read shows a
    // line that says so; returns false then.
    bool navigate(const std::string& path);
    // Follows the link at character `position` of the text shown, as a
    // click there does; false when there is no link.
    bool follow(int position);

    // Texts of the view (the unreadable-page line) in Portuguese.
    void setPortuguese(bool portuguese) { portuguese_ = portuguese; }
    void setOwner(HelpCommandSink* owner) { owner_ = owner; }

    HWND hwnd() const { return frame_; }
    HWND richEdit() const { return edit_; }
    const std::string& page() const { return page_; }
    const HelpDocument& document() const { return doc_; }

private:
    static LRESULT CALLBACK frameProcedure(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    LRESULT handle(UINT msg, WPARAM w, LPARAM l);
    void show(const HelpDocument& doc);
    void scrollTo(int position);

    HWND frame_ = nullptr;
    HWND edit_ = nullptr;
    HelpCommandSink* owner_ = nullptr;
    std::string page_;
    HelpDocument doc_;
    bool portuguese_ = false;
};

// A modal window showing one help page with an OK button. Returns IDOK when
// closed (or -1 when the window cannot be made).
INT_PTR showHelpDialog(HWND owner, const std::string& page, const std::string& caption,
                       HelpCommandSink* sink = nullptr, bool portuguese = false);

}  // namespace kv::ui
