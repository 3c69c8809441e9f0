// "Configure the minimal installation files...": the package's files on the
// left, the files of the compact installation (SETUPTYPE) on the right.
#include "builder/pages/dialog_boxes_logic.h"
#include "builder/pages/dialog_boxes_page.h"
#include "builder/pages/dialog_boxes_resource.h"
#include "ui/dialog.h"
#include "ui/message_box.h"

namespace kv::pages {

namespace {

// Works on its own copy of the setup type, so Cancel leaves the project as it was;
// runSetupTypeFiles copies the result back after OK. The package's files are held by reference and
// must outlive the dialog.
class CSetupTypeFiles : public ui::Dialog {
public:
    CSetupTypeFiles(const project::Files& files, const project::SetupType& chosen)
        : Dialog(IDD_SETUP_TYPE_FILES), files_(files), chosen_(chosen) {}
    const project::SetupType& chosen() const { return chosen_; }

protected:
    bool onInit() override {
        for (const project::FileEntry& f : files_.entries)
            if (!f.name.empty()) add(IDC_ST_FILES, f.name);
        // Rows must stand in the same order as chosen_.names, because Remove uses the row number
        // as the index into that vector.
        for (const std::string& n : chosen_.names) add(IDC_ST_CHOSEN, n);
        return true;
    }

    bool onCommand(int id, int code, HWND) override {
        if (code != BN_CLICKED) return false;
        if (id == IDC_ST_ADD) {
            const std::string name = selection(IDC_ST_FILES);
            // With nothing selected the name is empty; a row is added only when the helper accepts
            // the name, which keeps list and vector in step.
            if (chooseSetupTypeFile(chosen_, name)) add(IDC_ST_CHOSEN, name);
            return true;
        }
        if (id == IDC_ST_REMOVE) {
            const LRESULT at = sendItem(IDC_ST_CHOSEN, LB_GETCURSEL);
            // LB_GETCURSEL gives a negative value when no row is selected.
            if (at < 0 || static_cast<std::size_t>(at) >= chosen_.names.size()) return true;
            if (ui::messageBox(hwnd(), "Are you sure ?", MB_YESNO | MB_ICONQUESTION, "Corvantis Kestrova") != IDYES)
                return true;
            chosen_.names.erase(chosen_.names.begin() + at);
            sendItem(IDC_ST_CHOSEN, LB_DELETESTRING, at);
            return true;
        }
        return false;
    }

private:
    void add(int list, const std::string& text) {
        sendItem(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    std::string selection(int list) {
        const LRESULT at = sendItem(list, LB_GETCURSEL);
        if (at < 0) return std::string();
        // LB_GETTEXT also writes a terminating null, hence the extra byte: "a.exe" has length 5,
        // gets 6 bytes and is cut back to 5.
        std::string text(static_cast<std::size_t>(sendItem(list, LB_GETTEXTLEN, at)) + 1, '\0');
        sendItem(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(&text[0]));
        text.resize(text.size() - 1);
        return text;
    }

    const project::Files& files_;
    project::SetupType chosen_;
};

}  // namespace

bool runSetupTypeFiles(HWND owner, project::Project& project) {
    CSetupTypeFiles dialog(project.files, project.setupType);
    if (dialog.runModal(owner) != IDOK) return false;
    project.setupType = dialog.chosen();
    return true;
}

}  // namespace kv::pages
