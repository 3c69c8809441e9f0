// The update page: whether the package carries the update client and the
// addresses and patch checksum it reads (FRESHET 2, 3, 4). The choice is
// the presence of freshet.exe among the package's files: choosing it adds
// the builder's copy to the application's folder at once, so the files page
// shows it, and the other choice removes it.
#include <windows.h>
#include <commdlg.h>

#include "builder/pages/files_handover.h"
#include "builder/pages/page_helpers.h"
#include "builder/pages/small_pages.h"
#include "builder/pages/small_pages_resource.h"
#include "builder/pages/update_logic.h"
#include "builder/shell/shell_logic.h"
#include "ui/open_file.h"

namespace kv::pages {
namespace {

constexpr Caption kCaptions[] = {
    {IDC_UPDATE_EXPLANATION,
     "Add a program called \"freshet.exe\" that will allow your users to check for newer versions of your software. "
     "If newer version exists Kestrova will automatically download the patch to upgrade your software.",
     "Adiciona um programa chamado 'freshet.exe' que permitira que seus usuarios verifiquem novas vers\xF5\x65s de seu "
     "software. Se uma nova vers\xE3o existir Kestrova ira automaticamente fazer o download do path e instalar a nova "
     "vers\xE3o."},
    {IDC_UPDATE_NO, "Do not use Kestrova Freshet", "N\xE3o usar o Kestrova Freshet"},
    {IDC_UPDATE_YES, "Use Kestrova Freshet", "Usar o Kestrova Freshet"},
    {IDC_UPDATE_VERSION_LABEL, "URL Version check:", "Nome da URL onde estara a vers\xE3o do software"},
    {IDC_UPDATE_PATCH_LABEL, "URL Patch download:", "Nome da URL onde estara o patch para download"},
    {IDC_UPDATE_HASH_LABEL, "Patch SHA-256:", "SHA-256 do patch:"},
    {IDC_UPDATE_HASH_NOTE,
     "Type the patch's SHA-256 checksum, or choose the patch file with \"...\": the update client starts only a "
     "patch that matches it (or one signed by you).",
     "Digite o checksum SHA-256 do patch, ou escolha o arquivo do patch com \"...\": o Freshet s\xF3 executa um patch "
     "que confere com ele (ou um assinado por voc\xEA)."},
};
constexpr int kChoiceControls[] = {IDC_UPDATE_VERSION_URL, IDC_UPDATE_PATCH_URL, IDC_UPDATE_HASH,
                                   IDC_UPDATE_HASH_BROWSE};

class CFreshet : public ui::Page {
public:
    explicit CFreshet(project::Project& project) : Page(IDD_UPDATE_PAGE), project_(project) {
        fields().text(IDC_UPDATE_VERSION_URL, project_.freshet.versionUrl, project::kValueSize);
        fields().text(IDC_UPDATE_PATCH_URL, project_.freshet.patchUrl, project::kValueSize);
        fields().text(IDC_UPDATE_HASH, project_.freshet.patchHash, project::kValueSize);
    }

protected:
    bool onInit() override {
        applyCaptions(hwnd(), kCaptions, sizeof kCaptions / sizeof kCaptions[0]);
        return Page::onInit();
    }

    // The files may have changed on the files page since.
    void onActivate() override { showChoice(usesFreshet(project_.files)); }

    bool onButtonClicked(int id) override {
        if (id == IDC_UPDATE_YES || id == IDC_UPDATE_NO) {
            choose(id == IDC_UPDATE_YES);
            return true;
        }
        if (id == IDC_UPDATE_HASH_BROWSE) {
            computeHash();
            return true;
        }
        return false;
    }

    bool onDeactivate() override { return hashAccepted(); }
    bool onApply() override { return hashAccepted(); }

private:
    void showChoice(bool use) {
        setChecked(IDC_UPDATE_YES, use);
        setChecked(IDC_UPDATE_NO, !use);
        for (int id : kChoiceControls) enableItem(id, use);
    }

    void choose(bool use) {
        if (use == usesFreshet(project_.files)) return showChoice(use);
        if (use && !addFreshet(project_.files, shell::state().installFolder, project_.appInfo)) {
            tell(hwnd(), pick("The project holds the largest number of files it can take: freshet.exe cannot be "
                              "added.",
                              "O projeto j\xE1 tem o n\xFAmero m\xE1ximo de arquivos: freshet.exe n\xE3o pode ser "
                              "adicionado."));
            return showChoice(false);
        }
        if (!use) removeFreshet(project_.files);
        filesChangedElsewhere();
        showChoice(use);
        setChanged(true);
        if (use) focusItem(IDC_UPDATE_VERSION_URL);
    }

    // "...": the SHA-256 of a chosen patch file into the box.
    void computeHash() {
        std::string path;
        if (!ui::openFile(hwnd(), "Programs (*.exe)|*.exe|All Files (*.*)|*.*|", "*.exe", path)) return;
        std::string hash;
        if (!patchHashOf(path, hash)) {
            tell(hwnd(), pick("The file cannot be read:\n", "O arquivo n\xE3o pode ser lido:\n") + path);
            return;
        }
        setItemText(IDC_UPDATE_HASH, hash);
    }

    // A checksum the update client could not use is refused here, while the
    // developer can still correct it, rather than by every user's update.
    bool hashAccepted() {
        if (!isChecked(IDC_UPDATE_YES) || patchHashValid(itemText(IDC_UPDATE_HASH))) return true;
        tell(hwnd(), kBadPatchHash[portuguese() ? 1 : 0]);
        focusItem(IDC_UPDATE_HASH);
        return false;
    }

    project::Project& project_;
};

}  // namespace

std::unique_ptr<ui::Page> createUpdatePage(project::Project& project) {
    return std::unique_ptr<ui::Page>(new CFreshet(project));
}

}  // namespace kv::pages
