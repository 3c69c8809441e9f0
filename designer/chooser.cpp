/*
 * Lets the user open, create or delete a project, and hands the choice back in a Project.
 * chooseProject runs CChooser, which lists the projects of the install folder and opens
 * CNewProject on top of itself when a new one is wanted. Both dialogs write to the caller's
 * Project just before they end with IDOK, so a cancelled dialog leaves it unchanged. No project
 * file is written here; the isNew and replacesExisting flags tell the later load and save what to
 * do.
 */
#include "designer/chooser.h"

#include <commctrl.h>

#include "designer/glimwright_resource.h"
#include "designer/welcome_project.h"
#include "platform/platform.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/header_band.h"
#include "ui/message_box.h"

namespace kv::welcome {

namespace {

const COLORREF kBandBlue = RGB(63, 79, 128);

// Checks the name, then asks before taking one that is in use. A refused name or a No returns true
// without ending the dialog, so the user can correct the input.
class CNewProject : public ui::Dialog {
public:
    CNewProject(const std::string& installFolder, Project& project)
        : Dialog(IDD_NEW_PROJECT), installFolder_(installFolder), project_(project) {}

protected:
    bool onInit() override {
        // EM_LIMITTEXT limits what the user can enter; text set by the program is not cut by it.
        sendItem(IDC_PROJECT_NAME, EM_LIMITTEXT, kValueSize - 1);
        sendItem(IDC_PROJECT_DESCRIPTION, EM_LIMITTEXT, kValueSize - 1);
        return true;
    }

    bool onCommand(int id, int code, HWND control) override {
        if (id != IDOK) return false;
        const std::string name = itemText(IDC_PROJECT_NAME);
        // The name becomes the file name: refuse one that cannot be.
        if (std::string problem = projectNameProblem(name); !problem.empty()) {
            ui::messageBox(hwnd(), problem, MB_OK | MB_ICONEXCLAMATION, "Kestrova");
            focusItem(IDC_PROJECT_NAME);
            return true;
        }
        const std::string file = projectFile(installFolder_, name);
        bool replaces = false;
        if (platform().fileExists(file)) {
            const std::string question = "A project named \"" + name +
                                         "\" already exists.\n\nDo you want to replace it with this new project?";
            // No is the default button, so pressing Enter alone does not replace a project.
            if (ui::messageBox(hwnd(), question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, "Kestrova") != IDYES) {
                focusItem(IDC_PROJECT_NAME);
                return true;
            }
            // Nothing is deleted yet: the old file stays until a save acts on this flag.
            replaces = true;
        }
        // The values go in by position, in the order of Project's fields; the last two are isNew
        // and replacesExisting.
        project_ = {name, file, itemText(IDC_PROJECT_DESCRIPTION), true, replaces};
        end(IDOK);
        return true;
    }

private:
    const std::string& installFolder_;
    Project& project_;
};

// Ends with IDOK in two ways, from open() or after a successful New Project; deleting keeps the
// chooser open.
class CChooser : public ui::Dialog {
public:
    CChooser(const std::string& installFolder, Project& project)
        : Dialog(IDD_CHOOSER), installFolder_(installFolder), project_(project) {}

protected:
    bool onInit() override {
        band_.attach(hwnd(), IDC_BAND, IDC_BAND_TITLE, IDC_BAND_TEXT);
        band_.setColors(kBandBlue, RGB(255, 255, 255));
        HWND list = item(IDC_PROJECTS);
        ui::listViewInit(list, LVS_EX_FULLROWSELECT);
        ui::listViewAddColumn(list, 150, "Project");
        ui::listViewAddColumn(list, 280, "Description");
        fill();
        return true;
    }

    bool onCommand(int id, int code, HWND control) override {
        if (id == IDC_NEW_PROJECT) {
            // The inner dialog fills a project of its own. If it is cancelled, the chooser stays
            // open and project_ is not touched.
            Project created;
            if (CNewProject(installFolder_, created).runModal(hwnd()) == IDOK) {
                project_ = created;
                end(IDOK);
            }
            return true;
        }
        if (id == ID_DELETE_PROJECT) {
            deleteSelected();
            return true;
        }
        return false;
    }

    bool onNotify(int id, NMHDR* header, LRESULT& result) override {
        if (id != IDC_PROJECTS) return false;
        if (header->code == NM_DBLCLK) {
            // A double-click on the empty part of the list finds no selection and does nothing.
            const int row = selectedRow();
            if (row >= 0) open(row);
            return true;
        }
        if (header->code == NM_RCLICK) {
            // The menu is offered only with a row selected; onCommand handles its id by calling
            // deleteSelected().
            if (selectedRow() >= 0) ui::popUpCommand(hwnd(), ID_DELETE_PROJECT, "Delete Project");
            return true;
        }
        return false;
    }

    HBRUSH onColor(HDC dc, HWND control, UINT message) override { return band_.color(dc, control); }

private:
    void fill() {
        HWND list = item(IDC_PROJECTS);
        ListView_DeleteAllItems(list);
        // listProjects() gives the rows in the order the list shows them.
        int row = 0;
        for (const ProjectEntry& p : listProjects(installFolder_)) {
            // The description goes to the index the insert returned, so it lands beside its own
            // name wherever the list put the row.
            const int at = ui::listViewInsertItem(list, row++, p.name);
            ui::listViewSetSubItem(list, at, 1, p.description);
        }
    }

    int selectedRow() const { return ui::listViewSelection(item(IDC_PROJECTS)); }

    void open(int row) {
        // The shown name is the key from which the file path is rebuilt, so the first column must
        // hold the exact project name.
        const std::string name = ui::listViewText(item(IDC_PROJECTS), row);
        const std::string file = projectFile(installFolder_, name);
        project_ = {name, file, loadDescription(file), false, false};
        end(IDOK);
    }

    void deleteSelected() {
        const int row = selectedRow();
        if (row < 0) return;
        HWND list = item(IDC_PROJECTS);
        const std::string name = ui::listViewText(list, row);
        // The row goes only after the file is deleted, so a failed deletion leaves the project in
        // the list.
        if (!platform().deleteFile(projectFile(installFolder_, name))) {
            ui::messageBox(hwnd(), "The project \"" + name + "\" could not be deleted.", MB_OK | MB_ICONEXCLAMATION,
                           "Kestrova");
            return;
        }
        ListView_DeleteItem(list, row);
    }

    const std::string& installFolder_;
    Project& project_;
    ui::HeaderBand band_;
};

}  // namespace

bool chooseProject(HWND owner, const std::string& installFolder, Project& project) {
    return CChooser(installFolder, project).runModal(owner) == IDOK;
}

}  // namespace kv::welcome
