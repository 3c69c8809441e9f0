/*
 * Holds the splash dialog's rules as functions over a table of control ids, so the before and
 * after groups run through the same code. The table pairs each group's controls with its key
 * numbers; declareSplashFields uses both, the other functions only the ids. openSplash must follow
 * the loading of the fields, since it judges what the controls show. Functions that change a
 * picture kind or a picture name end in refreshSplashGroup, which works out the group's enabling
 * from the controls alone.
 */
#include "builder/pages/splash_dialog_logic.h"

#include "builder/pages/main_window_page_resource.h"
#include "common/text.h"

namespace kv::pages {

using project::Splash;

// The values follow the member order of SplashGroup. The ids are all plain ints, so two swapped
// ones would still compile and bind a control to the wrong key.
const SplashGroup kSplashBefore = {
    &Splash::kBefore,           IDC_SP_BEFORE_USED,        IDC_SP_BEFORE_BITMAP,
    IDC_SP_BEFORE_ANIMATION,    IDC_SP_BEFORE_URL,         IDC_SP_BEFORE_PICTURE,
    IDC_SP_BEFORE_PICTURE_BROWSE, IDC_SP_BEFORE_SOUND,     IDC_SP_BEFORE_SOUND_FILE,
    IDC_SP_BEFORE_SOUND_BROWSE, IDC_SP_BEFORE_CANCEL,      IDC_SP_BEFORE_LOOP_ANIMATION,
    IDC_SP_BEFORE_LOOP_SOUND,   IDC_SP_BEFORE_CLOSE_AFTER,
};
const SplashGroup kSplashAfter = {
    &Splash::kAfter,           IDC_SP_AFTER_USED,        IDC_SP_AFTER_BITMAP,
    IDC_SP_AFTER_ANIMATION,    IDC_SP_AFTER_URL,         IDC_SP_AFTER_PICTURE,
    IDC_SP_AFTER_PICTURE_BROWSE, IDC_SP_AFTER_SOUND,     IDC_SP_AFTER_SOUND_FILE,
    IDC_SP_AFTER_SOUND_BROWSE, IDC_SP_AFTER_CANCEL,      IDC_SP_AFTER_LOOP_ANIMATION,
    IDC_SP_AFTER_LOOP_SOUND,   IDC_SP_AFTER_CLOSE_AFTER,
};

namespace {

constexpr const SplashGroup* kGroups[] = {&kSplashBefore, &kSplashAfter};
// Index in `record.key` of the background colour, which both windows share and so belongs to no
// group.
constexpr int kColourKey = 23;

}  // namespace

// Matches anywhere in the text, so "LOGO.GIF" and an address ending in "logo.gif" both count.
bool isGifName(const std::string& picture) { return str::lower(picture).find("gif") != std::string::npos; }

void declareSplashFields(ui::FieldTable& table, Splash& record) {
    for (const SplashGroup* g : kGroups) {
        const Splash::Window& k = *g->keys;
        table.check(g->used, record.key[k.used]);
        table.check(g->bitmap, record.key[k.bitmap]);
        table.check(g->animation, record.key[k.animation]);
        table.check(g->cancel, record.key[k.cancel]);
        table.check(g->sound, record.key[k.sound]);
        table.check(g->url, record.key[k.url]);
        table.check(g->loopAnimation, record.key[k.loopAnimation]);
        table.check(g->loopSound, record.key[k.loopSound]);
        // Picture and sound are source paths: the builder keeps 254 characters.
        table.text(g->picture, record.key[k.picture], project::kPathSize);
        table.text(g->soundFile, record.key[k.soundFile], project::kPathSize);
        table.text(g->closeAfter, record.key[k.closeAfter], project::kValueSize);
    }
    table.combo(IDC_SP_COLOUR, record.key[kColourKey], project::kValueSize);
}

void openSplash(ui::ControlAccess& dialog, const Splash& record, bool projectFileExists) {
    // Taken from the record, not the controls, so ticking a default in the first group cannot
    // change the answer for the second.
    const bool neverConfigured = !record.configured();
    for (const SplashGroup* g : kGroups) {
        if (!projectFileExists && neverConfigured) dialog.setControlChecked(g->bitmap, true);
        if (dialog.controlText(g->closeAfter).empty()) dialog.setControlText(g->closeAfter, "0");
        // Two kinds stored as on: the later one in key order wins, as its
        // click would have cleared the others.
        const int kinds[] = {g->bitmap, g->animation, g->url};
        // With bitmap and url both stored as on, `last` ends at url and the loop below clears
        // bitmap. With none on it stays -1, which matches no id, so all three stay clear.
        int last = -1;
        for (int id : kinds)
            if (dialog.controlChecked(id)) last = id;
        for (int id : kinds) dialog.setControlChecked(id, id == last);
        // Must come after the kinds are settled, because the Cancel and Browse enabling depends on
        // which one is ticked.
        refreshSplashGroup(dialog, *g);
    }
    if (dialog.controlText(IDC_SP_COLOUR).empty()) dialog.setComboText(IDC_SP_COLOUR, "WHITE");
}

// Derives the enabling from the ticks and the picture name, so it can be called again at any time.
// For a used group in url mode with "a.gif" and no sound, Cancel is enabled, the picture Browse,
// sound file and sound Browse are greyed, and the animation loop is ticked but greyed.
void refreshSplashGroup(ui::ControlAccess& dialog, const SplashGroup& g) {
    const bool used = dialog.controlChecked(g.used);
    const bool gif = isGifName(dialog.controlText(g.picture));
    // A GIF loops by itself.
    if (gif) dialog.setControlChecked(g.loopAnimation, true);
    for (int id : {g.bitmap, g.animation, g.url, g.picture, g.sound, g.loopSound, g.closeAfter})
        dialog.enableControl(id, used);
    dialog.enableControl(g.cancel, used && !dialog.controlChecked(g.bitmap));
    // An Internet address is typed, so there is no local file to browse for.
    dialog.enableControl(g.pictureBrowse, used && !dialog.controlChecked(g.url));
    const bool sound = used && dialog.controlChecked(g.sound);
    dialog.enableControl(g.soundFile, sound);
    dialog.enableControl(g.soundBrowse, sound);
    dialog.enableControl(g.loopAnimation, used && !gif);
}

void splashModeChosen(ui::ControlAccess& dialog, const SplashGroup& g, SplashMode mode) {
    dialog.setControlChecked(g.bitmap, mode == SplashMode::Bitmap);
    dialog.setControlChecked(g.animation, mode == SplashMode::Animation);
    dialog.setControlChecked(g.url, mode == SplashMode::Url);
    // Only an empty box gets the prefix; a name or address already there is kept when the kind
    // changes.
    if (mode == SplashMode::Url && dialog.controlText(g.picture).empty()) dialog.setControlText(g.picture, "http://");
    refreshSplashGroup(dialog, g);
}

void splashPictureChosen(ui::ControlAccess& dialog, const SplashGroup& g, const std::string& path) {
    dialog.setControlText(g.picture, path);
    refreshSplashGroup(dialog, g);
}

// Tests only the bitmap button, so url mode and a group with no kind ticked get the GIF and AVI
// filter.
const char* splashPictureFilter(const ui::ControlAccess& dialog, const SplashGroup& g) {
    return dialog.controlChecked(g.bitmap) ? "BMP Files (*.bmp)|*.bmp|" : "GIF,AVI Files (*.gif;*.avi)|*.gif;*.avi |";
}

// Callers use nullptr to tell that a control is not theirs to handle. A control added to
// SplashGroup must be added to this list too, or its clicks are ignored.
const SplashGroup* splashGroupOf(int id) {
    for (const SplashGroup* g : kGroups)
        for (int c : {g->used, g->bitmap, g->animation, g->url, g->picture, g->pictureBrowse, g->sound, g->soundFile,
                      g->soundBrowse, g->cancel, g->loopAnimation, g->loopSound, g->closeAfter})
            if (c == id) return g;
    return nullptr;
}

}  // namespace kv::pages
