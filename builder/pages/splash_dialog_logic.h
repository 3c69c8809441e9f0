// The splash window dialog's rules, apart from its window: which control
// shows which SPLASH key, what a group's check box, its three picture kinds
// and "with Sound" enable, what choosing "Internet URL" or a GIF does, and
// what the dialog shows when it opens. Written against ui::ControlAccess so
// the rules run natively on a fake dialog.
//
//     declareSplashFields(table, copy);       // controls bound to a copy of SPLASH
//     table.load(dialog);
//     openSplash(dialog, copy, projectFileExists);
//     splashModeChosen(dialog, kSplashBefore, SplashMode::Url);
//     table.store(dialog);                     // OK
#pragma once

#include <string>

#include "common/project.h"
#include "ui/page_fields.h"

namespace kv::pages {

// The controls of one group (before or after the installation) and the
// SPLASH keys they show.
struct SplashGroup {
    const project::Splash::Window* keys;
    int used, bitmap, animation, url, picture, pictureBrowse, sound, soundFile, soundBrowse, cancel,
        loopAnimation, loopSound, closeAfter;
};
extern const SplashGroup kSplashBefore;
extern const SplashGroup kSplashAfter;

enum class SplashMode { Bitmap, Animation, Url };

// The items of the dialog's background colour box.
constexpr const char* kSplashColours[] = {"RED", "GREEN", "BLUE", "WHITE", "BLACK"};

// A picture that loops by itself: its name contains "gif" (in any case,
// as Windows names a file).
bool isGifName(const std::string& picture);

// Binds every control to its key of `record` (flags "1"/"0", texts as
// typed): the dialog's field table, which loads the controls when it opens
// and stores them on OK.
void declareSplashFields(ui::FieldTable& table, project::Splash& record);

// After the table has loaded the controls. A project never saved and never
// configured gets "Bitmap Image" in both groups; an empty colour shows
// "WHITE" and an empty close time "0"; then every group's enabling.
void openSplash(ui::ControlAccess& dialog, const project::Splash& record, bool projectFileExists);
// A group's check box, "with Sound" or the picture box changed: the group's
// enabling again.
void refreshSplashGroup(ui::ControlAccess& dialog, const SplashGroup& g);
// One of the three picture kinds clicked: the other two cleared; for
// "Internet URL" an empty picture box gets "http://".
void splashModeChosen(ui::ControlAccess& dialog, const SplashGroup& g, SplashMode mode);
// A picture chosen by Browse (empty when cancelled) put into the box; a GIF
// ticks "Loop Animation".
void splashPictureChosen(ui::ControlAccess& dialog, const SplashGroup& g, const std::string& path);
// The filter of the picture Browse: bitmaps in "Bitmap Image" mode, else
// GIF and AVI files.
const char* splashPictureFilter(const ui::ControlAccess& dialog, const SplashGroup& g);

// The group a control belongs to; nullptr for the colour box and OK.
const SplashGroup* splashGroupOf(int id);

}  // namespace kv::pages
