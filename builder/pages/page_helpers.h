// Small pieces the content pages share: their Portuguese captions, the
// pop-up menu, list-view rows, the directory specifier boxes and the
// one-line question dialog.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kv::pages {

// One control's captions.
struct Caption {
    int id;
    const char* english;
    const char* portuguese;
};
// Puts the Portuguese captions of `table` into `window` when the builder
// speaks Portuguese.
void applyCaptions(HWND window, const Caption* table, int count);
// The Cancel button of the pages' small dialogs.
constexpr Caption kCancelCaption = {IDCANCEL, "Cancel", "Cancelar"};
bool portuguese();
const char* pick(const char* english, const char* portuguese);

// Shows a pop-up menu at the cursor; the chosen item's index + 1, 0 when
// none was chosen.
int popupMenu(HWND owner, const std::vector<const char*>& items);
// The files page's menu ("Add File", "Add Directory", "Add URL", "Delete
// Item", "Rename Folder"), which the shortcuts list shares.
int filesMenu(HWND owner);
constexpr int kFilesMenuDelete = 4;
// A right click on a tree: the node under the cursor becomes the selected
// one, so the menu acts on what was clicked.
void selectItemUnderCursor(HWND tree);

// List views: report columns (widths in dialog units of `owner`), one row
// of texts, the selected row (-1 when none).
void addColumns(HWND owner, HWND list, const std::vector<std::pair<const char*, int>>& columns);
// A list of ticked rows: check boxes and one column as wide as the list.
void makeCheckList(HWND list);
int addRow(HWND list, const std::vector<std::string>& texts, int image = -1);
int selectedRow(HWND list);

// Fills a combo box with the twelve directory specifiers.
void fillSpecifiers(HWND combo);
void fillCombo(HWND combo, const std::vector<const char*>& items);
std::string comboSelection(HWND combo);

// Asks for one line of text (the caption and label as given, the Cancel
// button in the builder's language); false when cancelled.
bool askText(HWND owner, const char* caption, const char* label, std::string& text);

// The error and information boxes of the pages.
void tell(HWND owner, const std::string& text);

}  // namespace kv::pages
