// The designer's two pages: the Title page (105) and the Functions page
// (140). Each holds what it edits; the main window loads them from the
// project and saves them into it.
#pragma once

#include <string>

#include "designer/welcome_project.h"
#include "ui/page.h"

namespace kv::welcome {

class CTitlePage : public ui::Page {
public:
    CTitlePage();
    // Into the controls (the page must have been created).
    void setTitle(const Title& title);
    // From the controls.
    Title title();

protected:
    bool onInit() override;
    bool onButtonClicked(int id) override;

private:
    void showStretchNote(const std::string& picture);

    // The fields as the controls hold them: radio values "0", "1", "2".
    struct Record {
        std::string kind = "0", animationKind = "0", picture, text, animation, sound, playSound = "0";
    } record_;
};

class CFunctionsPage : public ui::Page {
public:
    explicit CFunctionsPage(const std::string& installFolder);
    void setFunctions(const FunctionList& list);
    const FunctionList& functions() const { return list_; }

protected:
    bool onInit() override;
    bool onButtonClicked(int id) override;
    bool onPageCommand(int id, int code, HWND control) override;
    bool onNotify(int id, NMHDR* header, LRESULT& result) override;

private:
    void add();
    void refill();

    const std::string& installFolder_;
    FunctionList list_;
};

}  // namespace kv::welcome
