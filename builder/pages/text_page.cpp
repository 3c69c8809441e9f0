// The text and messages page: the windows of setup whose texts come from
// the language file, each with its picture. The text list stays empty: the
// page shows no text and changes none.
#include <windows.h>
#include <commctrl.h>

#include "builder/pages/page_helpers.h"
#include "builder/pages/picture_view.h"
#include "builder/pages/pictures.h"
#include "builder/pages/small_pages.h"
#include "builder/pages/small_pages_resource.h"

namespace kv::pages {
namespace {

constexpr Caption kCaptions[] = {
    {IDC_TEXT_WINDOWS_GROUP, "Dialogs", "Janelas"},
    {IDC_TEXT_PREVIEW_GROUP, "Preview", "Visualiza\xE7\xE3o"},
};

// Shows the picture that belongs to the selected row of the window list. The list box index is
// handed to textRowPicture as it is, so the box must keep the order in which kTextRowNames is
// added.
class CText : public ui::Page {
public:
    CText() : Page(IDD_TEXT_PAGE) {}

protected:
    bool onInit() override {
        applyCaptions(hwnd(), kCaptions, sizeof kCaptions / sizeof kCaptions[0]);
        for (const char* name : kTextRowNames)
            SendDlgItemMessageA(hwnd(), IDC_TEXT_WINDOWS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // LB_SETCURSEL sends no LBN_SELCHANGE, so this selects the first row without drawing its
        // picture; onActivate does that through showSelected.
        SendDlgItemMessageA(hwnd(), IDC_TEXT_WINDOWS, LB_SETCURSEL, 0, 0);
        HWND list = item(IDC_TEXT_LIST);
        ListView_SetExtendedListViewStyle(list, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        // Widths in pixels.
        const struct {
            const char* english;
            const char* portuguese;
            int width;
        } columns[] = {{"ID", "ID", 50}, {"Text", "Texto", 400}};
        for (int i = 0; i < 2; ++i) {
            LVCOLUMNA c = {};
            c.mask = LVCF_TEXT | LVCF_WIDTH;
            c.cx = columns[i].width;
            // pszText is a plain char* because the structure also serves to read columns back; an
            // insert only reads the text, so the literal is not written to.
            c.pszText = const_cast<char*>(pick(columns[i].english, columns[i].portuguese));
            SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&c));
        }
        return Page::onInit();
    }

    void onActivate() override { showSelected(); }

    bool onPageCommand(int id, int code, HWND) override {
        // Only a change of selection in the window list is handled; false passes on everything
        // else.
        if (id != IDC_TEXT_WINDOWS || code != LBN_SELCHANGE) return false;
        showSelected();
        return true;
    }

private:
    void showSelected() {
        // With no row selected LB_GETCURSEL gives LB_ERR, which is -1, and textRowPicture receives
        // that value.
        const int row = static_cast<int>(SendDlgItemMessageA(hwnd(), IDC_TEXT_WINDOWS, LB_GETCURSEL, 0, 0));
        showPicture(item(IDC_TEXT_PREVIEW), textRowPicture(row));
    }
};

}  // namespace

std::unique_ptr<ui::Page> createTextPage() { return std::unique_ptr<ui::Page>(new CText()); }

}  // namespace kv::pages
