/*
 * Edits the project's main window record in place, through fields bound to its strings. The bitmap
 * and Advanced buttons share one string, bitmapMode, which holds "1" or "0". The same choice
 * decides what the Browse button does: pick a bitmap file, or open the splash dialog on the
 * project's splash record. showMode keeps that button's caption in step, on init, on activation
 * and on a click of either mode button.
 */
#include "builder/pages/main_window_page.h"

#include "builder/pages/main_window_page_resource.h"
#include "builder/pages/page_helpers.h"
#include "builder/pages/splash_dialog.h"
#include "builder/shell/shell_logic.h"
#include "ui/open_file.h"

namespace kv::pages {
namespace {

constexpr const char* kColours[] = {"Blue", "Red", "Green"};
constexpr const char* kBitmapFilter = "BMP Files (*.bmp)|*.bmp |";
constexpr Caption kCaptions[] = {
    {IDC_MW_COLOUR_LABEL, "Background Color:", "Cor de fundo:"},
    {IDC_MW_BACKGROUND_GROUP, "Background Window", "Janela de Fundo"},
    {IDC_MW_BACKGROUND, "Enable background window", "Usar janela de fundo"},
};
// Kept out of kCaptions because showMode rewrites this button in both languages; applyCaptions
// writes only Portuguese, so it could not bring "Browse" back after "Configure".
constexpr Caption kBrowse = {IDC_MW_BROWSE, "Browse", "Procurar"};
constexpr const char* kConfigure = "Configure";

class CMainWindowPage : public ui::Page {
public:
    // window_ refers into project, so the project must outlive the page.
    explicit CMainWindowPage(project::Project& project)
        : Page(IDD_MAIN_WINDOW_PAGE), project_(project), window_(project.mainWindow) {
        fields().text(IDC_MW_TITLE, window_.title, project::kValueSize);
        fields().radio(IDC_MW_BITMAP_MODE, window_.bitmapMode, "1", {IDC_MW_BITMAP});
        fields().radio(IDC_MW_ADVANCED_MODE, window_.bitmapMode, "0");
        fields().text(IDC_MW_BITMAP, window_.bitmap, project::kPathSize);
        fields().check(IDC_MW_BACKGROUND, window_.background, {}, "SIM", "NAO");
        fields().combo(IDC_MW_COLOUR, window_.colour, project::kValueSize);
    }

protected:
    bool onInit() override {
        applyCaptions(hwnd(), kCaptions, sizeof kCaptions / sizeof kCaptions[0]);
        for (const char* c : kColours) sendItem(IDC_MW_COLOUR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c));
        Page::onInit();
        // Reads the Advanced button, so it comes after the base class has set up the page.
        showMode();
        return true;
    }

    // A project loaded or defaulted after the page was made.
    void onActivate() override { showMode(); }

    bool onButtonClicked(int id) override {
        if (id == IDC_MW_BITMAP_MODE || id == IDC_MW_ADVANCED_MODE) {
            showMode();
            return true;
        }
        if (id != IDC_MW_BROWSE) return false;
        if (isChecked(IDC_MW_ADVANCED_MODE)) {
            // A project path with no file behind it, an empty one included, counts as not saved.
            const bool saved = GetFileAttributesA(shell::state().projectPath.c_str()) != INVALID_FILE_ATTRIBUTES;
            // The splash record is not among the bound fields, so a change made there is flagged
            // by hand.
            if (runSplashDialog(hwnd(), project_.splash, saved)) setChanged(true);
            return true;
        }
        std::string path;
        // Cancel empties the box.
        ui::openFile(hwnd(), kBitmapFilter, "*.bmp", path);
        setItemText(IDC_MW_BITMAP, path);
        return true;
    }

    bool onApply() override {
        // Exactly one of BITMAP and ADVANCED is "1".
        window_.setBitmapMode(project::isOn(window_.bitmapMode));
        return true;
    }

private:
    // Bitmap mode browses for the bitmap; Advanced mode configures the
    // splash windows (the bitmap box, greyed, keeps its text).
    void showMode() {
        const bool advanced = isChecked(IDC_MW_ADVANCED_MODE);
        setItemText(IDC_MW_BROWSE, advanced ? kConfigure : pick(kBrowse.english, kBrowse.portuguese));
    }

    project::Project& project_;
    project::MainWindow& window_;
};

}  // namespace

std::unique_ptr<ui::Page> createMainWindowPage(project::Project& project) {
    return std::unique_ptr<ui::Page>(new CMainWindowPage(project));
}

}  // namespace kv::pages
