/*
 * Lets the user edit one folder path in a modal dialog. runOptionsDialog lends COptions a copy of
 * the caller's text; the dialog fills its box from the copy, Browse may replace the box's text,
 * and OK writes the box back to the copy. The caller's string is assigned only after runModal has
 * returned IDOK.
 */
#include "ui/options_dialog.h"

#include "ui/dialog.h"
#include "ui/folder_chooser.h"
#include "ui/header_band.h"

namespace kv::ui {

namespace {

class COptions : public Dialog {
public:
    COptions(const OptionsIds& ids, std::string& folder) : Dialog(ids.dialog), ids_(ids), folder_(folder) {}

protected:
    bool onInit() override {
        band_.attach(hwnd(), ids_.band, ids_.title, ids_.subtitle);
        setItemText(ids_.folder, folder_);
        return true;
    }
    bool onCommand(int id, int code, HWND) override {
        if (id == ids_.browse && code == BN_CLICKED) {
            FolderChooser chooser;
            chooser.title = "Corvantis Kestrova";
            chooser.prompt = "Select a Location:";
            // The chooser is given the box's present text, typed edits included, and a cancelled
            // chooser leaves the box alone.
            chooser.path = itemText(ids_.folder);
            if (chooser.run(hwnd())) setItemText(ids_.folder, chooser.path);
            return true;
        }
        if (id == IDOK) {
            folder_ = itemText(ids_.folder);
            end(IDOK);
            return true;
        }
        return false;
    }
    HBRUSH onColor(HDC dc, HWND control, UINT) override { return band_.color(dc, control); }

private:
    OptionsIds ids_;
    // Bound to the local copy in runOptionsDialog, which must outlive the dialog.
    std::string& folder_;
    HeaderBand band_;
};

}  // namespace

bool runOptionsDialog(HWND owner, const OptionsIds& ids, std::string& folder) {
    std::string box = folder;
    if (COptions(ids, box).runModal(owner) != IDOK) return false;
    folder = box;
    return true;
}

}  // namespace kv::ui
