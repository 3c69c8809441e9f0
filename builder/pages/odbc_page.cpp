// The ODBC resources page: the ODBC drivers installed on this machine, one
// check box each. No reader of the project file uses them, so the ticks are
// kept only while the builder runs (the page says so), across the projects
// opened meanwhile.
#include <windows.h>
#include <commctrl.h>

#include <set>
#include <string>

#include "builder/pages/page_helpers.h"
#include "builder/pages/small_pages.h"
#include "builder/pages/small_pages_resource.h"

namespace kv::pages {
namespace {

constexpr Caption kCaptions[] = {
    {IDC_ODBC_TEXT, "Check the box to each ODBC Resource you want o include in your setup.",
     "Selecione o recurso de ODBC que voc\xEA quer disponibilizar na sua instala\xE7\xE3o"},
    {IDC_ODBC_NOTE, "The ticks are kept while Kestrova runs; they are not saved in the project.",
     "As sele\xE7\xF5\x65s ficam guardadas enquanto o Kestrova estiver aberto; n\xE3o s\xE3o salvas no projeto."},
};

constexpr const char kDriversKey[] = "SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers";

// The drivers ticked during this run of the builder.
std::set<std::string>& ticked() {
    static std::set<std::string> names;
    return names;
}

class CODBC : public ui::Page {
public:
    CODBC() : Page(IDD_ODBC_PAGE) {}

protected:
    bool onInit() override {
        applyCaptions(hwnd(), kCaptions, sizeof kCaptions / sizeof kCaptions[0]);
        HWND list = item(IDC_ODBC_LIST);
        makeCheckList(list);
        filling_ = true;
        for (const std::string& name : installedDrivers()) {
            const int row = addRow(list, {name});
            if (ticked().count(name)) ListView_SetCheckState(list, row, TRUE);
        }
        filling_ = false;
        return Page::onInit();
    }

    bool onNotify(int id, NMHDR* header, LRESULT& result) override {
        if (id != IDC_ODBC_LIST || header->code != LVN_ITEMCHANGED || filling_) return Page::onNotify(id, header, result);
        const NMLISTVIEW* n = reinterpret_cast<const NMLISTVIEW*>(header);
        if (!(n->uChanged & LVIF_STATE) || ((n->uNewState ^ n->uOldState) & LVIS_STATEIMAGEMASK) == 0) return true;
        char name[256] = {};
        ListView_GetItemText(item(IDC_ODBC_LIST), n->iItem, 0, name, sizeof name);
        if (ListView_GetCheckState(item(IDC_ODBC_LIST), n->iItem))
            ticked().insert(name);
        else
            ticked().erase(name);
        return true;
    }

private:
    // The value names of the drivers' key, in enumeration order; none when
    // the key cannot be opened.
    static std::vector<std::string> installedDrivers() {
        std::vector<std::string> names;
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDriversKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
        for (DWORD i = 0;; ++i) {
            char name[256];
            DWORD size = sizeof name;
            if (RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            names.emplace_back(name, size);
        }
        RegCloseKey(key);
        return names;
    }

    bool filling_ = false;
};

}  // namespace

std::unique_ptr<ui::Page> createOdbcPage() { return std::unique_ptr<ui::Page>(new CODBC()); }

}  // namespace kv::pages
