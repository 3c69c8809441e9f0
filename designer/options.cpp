/*
 * Lets the user edit the stored output root: the dialog works on a local copy, and the setting is
 * written back only when the dialog returns true.
 */
#include "designer/options.h"

#include "common/suite_settings.h"
#include "designer/glimwright_resource.h"
#include "ui/options_dialog.h"

namespace kv::welcome {

void runOptions(HWND owner) {
    static const ui::OptionsIds kIds = {IDD_OPTIONS,      IDC_OPTIONS_BAND, IDC_OPTIONS_TITLE,
                                        IDC_OPTIONS_TEXT, IDC_OUTPUT_ROOT,  IDC_BROWSE};
    std::string root = settings::read(settings::kPathSetup);
    if (ui::runOptionsDialog(owner, kIds, root)) settings::write(settings::kPathSetup, root);
}

}  // namespace kv::welcome
