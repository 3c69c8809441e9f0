// The dialog boxes page's rules, apart from its window: the ten wizard page
// rows with their internal names, texts and properties, what the file box
// shows and edits for each row, the notes about picture sizes and the
// read-me file, which boxes a restart greys, and the compact installation
// files chosen for "Configure Types".
#pragma once

#include <string>
#include <vector>

#include "common/project.h"

namespace kv::pages {

// What the properties group offers for a row.
enum class RowProperties {
    LeftBitmap,       // Welcome: the left bitmap, Browse
    LicenseFile,      // DS1, Browse
    ReadmeFile,       // DS2, Browse
    InformationType,  // "Name and Company"
    ConfigureTypes,   // the compact installation files
    ProgramFolder,    // DS4
    None,
    CompleteOptions,  // restart and after-setup boxes
};

struct DialogRow {
    const char* label;  // the list's text
    const char* name;   // the internal name, which picks the preview picture
    RowProperties properties;
    const char* english;     // the information text
    const char* portuguese;  // in CP1252
};

constexpr int kDialogRows = 10;
// Row i is DIALOG key i.
extern const DialogRow kDialogRowTable[kDialogRows];

// The properties group's title: the label followed by " Dialog".
std::string rowTitle(int row);
// The row-specific controls a row shows (the others are hidden).
std::vector<int> rowControls(int row);
// Every row-specific control of the properties group.
extern const std::vector<int> kRowSpecificControls;

// The file box: shown for the rows with a path or folder, with the
// row's field; Select Program Folder shows the project name while DS4 is
// empty (and keeps DS4 empty until something is typed).
bool rowHasFileBox(int row);
std::string fileBoxText(const project::Dialog& d, int row, const std::string& projectName);
// Every change of the box goes into the row's field at once.
void storeFileBox(project::Dialog& d, int row, const std::string& text);

// Browse for a row's file: the filter, and the picture size the setup
// window shows a left bitmap in (0 x 0 for the text files).
const char* rowBrowseFilter(int row);
struct PictureSize {
    long width, height;
};
constexpr PictureSize kLeftBitmapSize = {161, 301};
constexpr PictureSize kBannerSize = {85, 55};
constexpr const char* kTextFilter = "Text Files (*.txt)|*.txt |";
constexpr const char* kBitmapFilter = "BMP Files (*.bmp)|*.bmp |";
// The note for a picture of `actual` size where `expected` is shown;
// empty when the sizes agree or the picture could not be read (0 x 0).
std::string stretchNote(PictureSize actual, PictureSize expected);

// The note shown when a read-me option is clicked.
const char* readmeNote(bool portuguese);

// Restart "Yes" greys these boxes (their ticks are kept and saved).
extern const std::vector<int> kGreyedByRestart;

// Compact installation files: a name is chosen once.
bool chooseSetupTypeFile(project::SetupType& s, const std::string& name);

}  // namespace kv::pages
