#include "builder/pages/pictures.h"

#include "builder/pages/pictures_resource.h"

namespace kv::pages {

namespace {
// The dialog boxes page's internal names in its row order, which is the
// order of the wizard page pictures from IDB_PICTURE_WELCOME on.
constexpr const char* kDialogRows[] = {"WELCOME", "LICENSE", "README", "USER",     "DESTINATION",
                                       "SETUP",   "FOLDER",  "START",  "PROGRESS", "COMPLETE"};
constexpr int kDialogRowCount = static_cast<int>(sizeof kDialogRows / sizeof kDialogRows[0]);
}  // namespace

const char* const kTextRowNames[kTextRows] = {
    "Start Dialog",        "Welcome Message",    "License Agreement", "Readme Information",
    "User Information",    "Destination Location", "Setup Type",      "Select Program Folder",
    "Start Copying Files", "Progress Indicator", "Setup Complete",    "Quit Message Box"};

int dialogRowPicture(const std::string& internalName) {
    for (int i = 0; i < kDialogRowCount; ++i)
        if (internalName == kDialogRows[i]) return IDB_PICTURE_WELCOME + i;
    return 0;
}

int textRowPicture(int row) { return row >= 0 && row < kTextRows ? IDB_PICTURE_START + row : 0; }

}  // namespace kv::pages
