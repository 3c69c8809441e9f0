/*
 * Runs the modal splash dialog on a private copy of the settings, which reaches the caller's
 * record only after OK. The field table moves values between the controls and the copy, while the
 * handlers here find the group of a control and pass the event to the shared dialog rules. Opening
 * fills the colour list, loads the fields and then calls openSplash; closing with OK calls apply
 * before end.
 */
#include "builder/pages/splash_dialog.h"

#include "builder/pages/main_window_page_resource.h"
#include "builder/pages/splash_dialog_logic.h"
#include "ui/open_file.h"
#include "ui/page.h"

namespace kv::pages {
namespace {

constexpr const char* kSoundFilter = "WAV Files (*.wav)|*.wav |";

class CSplashDialog : public ui::Page {
public:
    CSplashDialog(const project::Splash& splash, bool projectFileExists)
        : Page(IDD_SPLASH_DIALOG), copy_(splash), projectFileExists_(projectFileExists) {
        declareSplashFields(fields(), copy_);
    }
    const project::Splash& result() const { return copy_; }

protected:
    bool onInit() override {
        // The colours go in before Page::onInit loads the fields, so that a stored colour finds
        // its item. openSplash comes last because it corrects what was loaded.
        for (const char* c : kSplashColours)
            sendItem(IDC_SP_COLOUR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c));
        Page::onInit();
        openSplash(controls(), copy_, projectFileExists_);
        return true;
    }

    bool onButtonClicked(int id) override {
        const SplashGroup* g = splashGroupOf(id);
        if (!g) return false;
        if (id == g->bitmap) splashModeChosen(controls(), *g, SplashMode::Bitmap);
        else if (id == g->animation) splashModeChosen(controls(), *g, SplashMode::Animation);
        else if (id == g->url) splashModeChosen(controls(), *g, SplashMode::Url);
        else if (id == g->pictureBrowse) browsePicture(*g);
        else if (id == g->soundBrowse) browseSound(*g);
        else refreshSplashGroup(controls(), *g);
        return true;
    }

    bool onPageCommand(int id, int code, HWND) override {
        if (id == IDOK) {
            apply();
            end(IDOK);
            return true;
        }
        const SplashGroup* g = splashGroupOf(id);
        // Runs on each edit of the picture box, so typing the last letter of "logo.gif" already
        // ticks the animation loop and greys it. refreshSplashGroup writes no text, so it raises
        // no further EN_CHANGE.
        if (g && id == g->picture && code == EN_CHANGE) {
            refreshSplashGroup(controls(), *g);
            return true;
        }
        return false;
    }

private:
    void browsePicture(const SplashGroup& g) {
        std::string path;
        // Cancel empties the box.
        ui::openFile(hwnd(), splashPictureFilter(controls(), g), nullptr, path);
        splashPictureChosen(controls(), g, path);
    }
    void browseSound(const SplashGroup& g) {
        std::string path;
        // Unlike the picture, a cancelled choice keeps the sound file already in the box.
        if (ui::openFile(hwnd(), kSoundFilter, nullptr, path)) setItemText(g.soundFile, path);
    }

    project::Splash copy_;
    bool projectFileExists_;
};

}  // namespace

bool runSplashDialog(HWND owner, project::Splash& splash, bool projectFileExists) {
    CSplashDialog dialog(splash, projectFileExists);
    if (dialog.runModal(owner) != IDOK) return false;
    splash = dialog.result();
    return true;
}

}  // namespace kv::pages
