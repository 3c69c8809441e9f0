// Every text the builder shell's windows show, in English and Portuguese:
// one table per window. A window puts the texts of its table into its
// controls when it opens; messages are picked by name.
#pragma once

#include <windows.h>

#include "builder/shell/shell_logic.h"

namespace kv::shell {

struct ControlText {
    int id;
    const char* english;
    const char* portuguese;  // nullptr: the English text in both languages
};

// Sets each control's text in the interface language.
void applyTexts(HWND window, const ControlText* table, int count, bool portuguese);
template <int N>
void applyTexts(HWND window, const ControlText (&table)[N], bool portuguese) {
    applyTexts(window, table, N, portuguese);
}
const char* pick(const ControlText& t, bool portuguese);

// The main window's buttons and messages.
extern const ControlText kMainTexts[4];
extern const ControlText kNextCaption;
extern const ControlText kBuildCaption;
constexpr const char* kProjectSaved = "Project saved...";
// A save that did not reach the disk; %s is the project file.
extern const ControlText kSaveFailed;
constexpr const char* kMainCaption = "Corvantis Kestrova [%s]";

// The loading window.
extern const ControlText kLoadingTexts[1];

// The pages the builder hosts without their editors yet: what each is for;
// nullptr for a page that has its editor.
const ControlText* placeholderText(PageKind kind);

}  // namespace kv::shell
