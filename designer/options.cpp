#include "designer/options.h"

#include "common/suite_settings.h"
#include "designer/glimwright_resource.h"
#include "ui/dialog.h"
#include "ui/folder_chooser.h"
#include "ui/header_band.h"

namespace kv::welcome {

namespace {

class COptions : public ui::Dialog {
public:
    COptions() : Dialog(IDD_OPTIONS) {}

protected:
    bool onInit() override {
        band_.attach(hwnd(), IDC_OPTIONS_BAND, IDC_OPTIONS_TITLE, IDC_OPTIONS_TEXT);
        setItemText(IDC_OUTPUT_ROOT, settings::read(settings::kPathSetup));
        return true;
    }

    bool onCommand(int id, int code, HWND control) override {
        if (id == IDC_BROWSE) {
            ui::FolderChooser chooser{"Corvantis Kestrova", "Select a Location:", itemText(IDC_OUTPUT_ROOT)};
            if (chooser.run(hwnd())) setItemText(IDC_OUTPUT_ROOT, chooser.path);
            return true;
        }
        if (id == IDOK) {
            settings::write(settings::kPathSetup, itemText(IDC_OUTPUT_ROOT));
            end(IDOK);
            return true;
        }
        return false;
    }

    HBRUSH onColor(HDC dc, HWND control, UINT message) override { return band_.color(dc, control); }

private:
    ui::HeaderBand band_;
};

}  // namespace

void runOptions(HWND owner) { COptions().runModal(owner); }

}  // namespace kv::welcome
