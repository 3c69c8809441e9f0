/*
 * Binds the project's application data to one dialog page and reacts while the user types. A
 * change of name or company rewrites the destination at once, leaving either box hands its text to
 * the files page, and leaving the destination box checks it for a directory specifier. company_
 * supplies the company for destinations built from a name, and language_ is what a new language
 * choice is compared with. The combo lists and default values must be in place before
 * Page::onInit(), after which the handlers work on the loaded texts.
 */
#include "builder/pages/general_page.h"

#include <cstdio>

#include "builder/pages/files_handover.h"
#include "builder/pages/general_logic.h"
#include "builder/pages/general_resource.h"
#include "builder/shell/shell_logic.h"
#include "common/dir_specifiers.h"
#include "common/language.h"
#include "ui/help_view.h"
#include "ui/message_box.h"

namespace kv::pages {
namespace {

constexpr const char* kCaption = "Corvantis Kestrova [%s]";
constexpr const char* kLanguages[] = {"English", "Estonian", "Portuguese", "Spanish", "Italian",
                                      "German",  "French",   "Polish",     "Danish"};
constexpr const char* kNoSpecifier[2] = {
    "The default destination directory, must have an of directory specifiers.\n"
    "i.e.: Program Files, Windows Disk, Shared DLLs ...",
    "O diretorio destino precisa ter um Especificador de Diretorio.\nExemplo: <ProgramFiles>,<Installdir>.."};
constexpr const char* kOverwriteTexts = "This will overwrite your current 'Text and Messages' settings. Are you sure ?";

struct Label {
    int id;
    const char* portuguese;
};
// The \x escapes are single Windows-1252 bytes. A hex escape takes in all hex digits after it, so
// these texts work because an 'o' or another escape follows.
constexpr Label kPortugueseLabels[] = {
    {IDC_GEN_NAME_LABEL, "Nome do Software:"},
    {IDC_GEN_EXECUTABLE_LABEL, "Localiza\xE7\xE3o do executavel:"},
    {IDC_GEN_VERSION_LABEL, "Vers\xE3o:"},
    {IDC_GEN_COMPANY_LABEL, "Empresa:"},
    {IDC_GEN_DESTINATION_LABEL, "Diretorio padr\xE3o para instala\xE7\xE3o:"},
    {IDC_GEN_LANGUAGE_LABEL, "Idioma:"},
    {IDC_GEN_DESCRIPTION_LABEL, "Descri\xE7\xE3o:"},
};

class CGeneralPage : public ui::Page {
public:
    explicit CGeneralPage(project::Project& project) : Page(IDD_GENERAL_PAGE), project_(project), info_(project.appInfo) {
        // Table order is load order: the destination comes after the name
        // and the company, whose change handlers compute one, so the stored
        // value wins.
        fields().text(IDC_GEN_NAME, info_.name, project::kAppInfoFieldSize);
        fields().combo(IDC_GEN_EXECUTABLE, info_.executable, project::kAppInfoFieldSize);
        fields().text(IDC_GEN_VERSION, info_.version, project::kAppInfoFieldSize);
        fields().text(IDC_GEN_COMPANY, info_.company, project::kAppInfoFieldSize);
        fields().combo(IDC_GEN_DESTINATION, info_.destination, project::kAppInfoFieldSize);
        fields().combo(IDC_GEN_LANGUAGE, info_.language, project::kValueSize);
        fields().text(IDC_GEN_DESCRIPTION, info_.description, project::kValueSize);
    }

protected:
    bool onInit() override {
        for (int i = 0; i < dirspec::kGroupCount; ++i) addItem(IDC_GEN_DESTINATION, dirspec::kSpecifiers[i].bracketed);
        for (const char* l : kLanguages) addItem(IDC_GEN_LANGUAGE, l);
        if (shell::state().portuguese)
            for (const Label& l : kPortugueseLabels) setItemText(l.id, l.portuguese);
        // The company that destinations are built from: the machine's
        // registered organisation, "yourcompany" when there is none (an
        // empty one would give a destination with an empty folder).
        company_ = project::defaultCompany();
        // A page created before a project is open shows the opening values.
        if (info_.version.empty()) info_.version = "1.0";
        if (info_.company.empty()) info_.company = company_;
        // Uses company_ rather than info_.company, as nameTyped() does, so both build a
        // destination from the same company.
        if (info_.destination.empty()) info_.destination = project::defaultDestination(company_, "");
        Page::onInit();
        // Read after Page::onInit(), so the first choice is compared with the loaded language and
        // not with an empty text.
        language_ = itemText(IDC_GEN_LANGUAGE);
        return true;
    }

    void onActivate() override {
        // The version shown for an empty one, and the language the next
        // change is compared with, as loaded.
        if (itemText(IDC_GEN_VERSION).empty()) setItemText(IDC_GEN_VERSION, "1.0");
        language_ = itemText(IDC_GEN_LANGUAGE);
        // Repeated on each activation, because the file list may have changed while another page
        // was shown.
        refillExecutables();
    }

    bool onPageCommand(int id, int code, HWND) override {
        if (id == IDC_GEN_NAME && code == EN_CHANGE) {
            nameTyped();
            return true;
        }
        if (id == IDC_GEN_COMPANY && code == EN_CHANGE) {
            // Replaces one part of the current text, so an application folder the user typed
            // stays; company_ keeps its value.
            setItemText(IDC_GEN_DESTINATION, destinationForCompany(itemText(IDC_GEN_DESTINATION), itemText(IDC_GEN_COMPANY)));
            return true;
        }
        if ((id == IDC_GEN_NAME || id == IDC_GEN_COMPANY) && code == EN_KILLFOCUS) {
            // The files page names its application folder after these.
            handOverToFiles(id == IDC_GEN_NAME ? kMsgNameLeft : kMsgCompanyLeft, itemText(id));
            return true;
        }
        if (id == IDC_GEN_DESTINATION && code == CBN_KILLFOCUS) {
            checkDestination();
            return true;
        }
        if (id == IDC_GEN_LANGUAGE && code == CBN_SELCHANGE) {
            languageChosen();
            return true;
        }
        return false;
    }

    bool onButtonClicked(int id) override {
        if (id != IDC_GEN_DIRSPEC_HELP) return false;
        ui::showHelpDialog(hwnd(), shell::state().installFolder + "\\html\\dirspec.htm",
                           "Default Destination Information", nullptr, shell::state().portuguese);
        return true;
    }

private:
    void addItem(int id, const char* text) {
        SendDlgItemMessageA(hwnd(), id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }

    void nameTyped() {
        const std::string name = itemText(IDC_GEN_NAME);
        setItemText(IDC_GEN_DESTINATION, destinationForName(company_, name));
        // An empty name still rewrites the destination, but leaves the project name and the window
        // caption as they were.
        if (name.empty()) return;
        shell::ProcessState& s = shell::state();
        if (s.projectName == name) return;
        s.projectName = name;
        char caption[400];
        std::snprintf(caption, sizeof caption, kCaption, name.c_str());
        // The page is a child window, so the caption goes to the top-level window; snprintf has
        // cut an overlong name to fit the buffer.
        SetWindowTextA(GetAncestor(hwnd(), GA_ROOT), caption);
    }

    void checkDestination() {
        if (hasDirectorySpecifier(itemText(IDC_GEN_DESTINATION))) return;
        const bool pt = shell::state().portuguese;
        ui::messageBox(hwnd(), kNoSpecifier[pt ? 1 : 0], MB_OK | MB_ICONEXCLAMATION);
        company_ = project::defaultCompany();
        setItemText(IDC_GEN_COMPANY, company_);
        // Written last: setting the company raises its EN_CHANGE, whose handler edits the rejected
        // destination, and this default then replaces the result.
        setItemText(IDC_GEN_DESTINATION, project::defaultDestination(company_, shell::state().projectName));
    }

    void languageChosen() {
        HWND combo = item(IDC_GEN_LANGUAGE);
        const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        if (sel < 0) return;
        char chosen[64] = "";
        // CB_GETLBTEXT takes no buffer size, so the length is tested first: 63 characters and the
        // terminator fill the 64 bytes, 64 characters are refused.
        if (SendMessageA(combo, CB_GETLBTEXTLEN, sel, 0) >= static_cast<LRESULT>(sizeof chosen)) return;
        SendMessageA(combo, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(chosen));
        if (language_ == chosen) return;
        // Stored before the question, so answering No leaves the new language chosen and the texts
        // untouched, and choosing it again asks nothing.
        language_ = chosen;
        const shell::ProcessState& s = shell::state();
        if (ui::messageBox(hwnd(), kOverwriteTexts, MB_YESNO | MB_ICONQUESTION, "Kestrova") == IDYES)
            language::changeLanguage(s.installFolder, chosen, s.projectPath);
    }

    void refillExecutables() {
        HWND combo = item(IDC_GEN_EXECUTABLE);
        // CB_RESETCONTENT also clears the edit text, so it is saved here and put back, even when
        // it names no file in the list.
        const std::string kept = itemText(IDC_GEN_EXECUTABLE);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        for (const project::FileEntry& f : project_.files.entries)
            if (offeredAsExecutable(f.name)) addItem(IDC_GEN_EXECUTABLE, f.name.c_str());
        setItemText(IDC_GEN_EXECUTABLE, kept);
    }

    project::Project& project_;
    project::AppInfo& info_;
    std::string company_;   // the company destinations are built from
    std::string language_;  // the language the combo held before a change
};

}  // namespace

// The page keeps references to the project and its appInfo, so the project must outlive it; the
// caller owns the page.
std::unique_ptr<ui::Page> createGeneralPage(project::Project& project) {
    return std::unique_ptr<ui::Page>(new CGeneralPage(project));
}

}  // namespace kv::pages
