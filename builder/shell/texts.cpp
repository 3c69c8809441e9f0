#include "builder/shell/texts.h"

#include "builder/shell/resource.h"

namespace kv::shell {

const char* pick(const ControlText& t, bool portuguese) {
    return portuguese && t.portuguese ? t.portuguese : t.english;
}

void applyTexts(HWND window, const ControlText* table, int count, bool portuguese) {
    for (int i = 0; i < count; ++i) SetDlgItemTextA(window, table[i].id, pick(table[i], portuguese));
}

const ControlText kMainTexts[4] = {
    {IDC_MAIN_BACK, "< Back", "< Anterior"},
    {IDC_MAIN_NEXT, "Next >", "Pr\xF3ximo >"},
    {IDCANCEL, "Cancel", "Cancelar"},
    {IDC_MAIN_PREVIEW, "Preview Installation", "Preview da Instala\xE7\xE3o"},
};
const ControlText kNextCaption = {IDC_MAIN_NEXT, "Next >", "Pr\xF3ximo >"};
const ControlText kBuildCaption = {IDC_MAIN_NEXT, "Build", "Construir"};
const ControlText kSaveFailed = {0, "The project could not be saved:\n%s\n\nCheck that its folder exists and can be written.",
                                 "N\xE3o foi poss\xEDvel salvar o projeto:\n%s\n\nVerifique se a pasta existe e permite grava\xE7\xE3o."};

const ControlText kLoadingTexts[1] = {
    {IDC_LOADING_TEXT, "Please wait, loading...", "Aguarde, Carregando..."},
};

// The first line names the page; the rest says what it will hold. Pages
// whose values the project file has keep them as loaded or defaulted: the
// page edits nothing yet, so saving writes them back unchanged.
#define KEPT_EN "\r\n\r\nThis page has no editor in this version of Kestrova. The project keeps these values as they were loaded or given to a new project, and saving writes them back unchanged."
#define KEPT_PT "\r\n\r\nEsta p\xE1gina ainda n\xE3o tem editor nesta vers\xE3o do Kestrova. O projeto mant\xE9m estes valores como foram carregados ou criados, e salvar os grava sem mudan\xE7""a."
#define NOTHING_EN "\r\n\r\nThis page keeps nothing in the project file, and no setup engine reads anything from it."
#define NOTHING_PT "\r\n\r\nEsta p\xE1gina n\xE3o guarda nada no arquivo do projeto, e nenhum programa de instala\xE7\xE3o l\xEA algo dela."

const ControlText kPlaceholderTexts[20] = {
    {IDC_PAGE_TEXT, "", ""},  // the category help page shows a help page instead
    {IDC_PAGE_TEXT,
     "General Information\r\n\r\nThe application's name, executable, version, company, default destination folder, setup language and description." KEPT_EN,
     "Informa\xE7\xE3o Geral\r\n\r\nNome, execut\xE1vel, vers\xE3o, empresa, pasta de destino, idioma da instala\xE7\xE3o e descri\xE7\xE3o do aplicativo." KEPT_PT},
    {IDC_PAGE_TEXT,
     "Main Window\r\n\r\nThe setup window behind the wizard: its title, background colour or bitmap, and the splash window." KEPT_EN,
     "Janela Principal\r\n\r\nA janela de fundo da instala\xE7\xE3o: t\xEDtulo, cor ou figura de fundo, e a janela de apresenta\xE7\xE3o." KEPT_PT},
    {IDC_PAGE_TEXT,
     "Components and Files\r\n\r\nThe application's files in their eleven file groups and folders, and how each group is copied." KEPT_EN,
     "Componentes e Diretorios\r\n\r\nOs arquivos do aplicativo nos onze grupos e pastas, e como cada grupo \xE9 copiado." KEPT_PT},
    {IDC_PAGE_TEXT,
     "Dialog Boxes\r\n\r\nWhich wizard pages setup shows, the license and readme files, the banner and side pictures, and the restart choice." KEPT_EN,
     "Caixas de Dialogo\r\n\r\nQuais p\xE1ginas a instala\xE7\xE3o mostra, os arquivos de licen\xE7""a e leia-me, as figuras e a op\xE7\xE3o de reiniciar." KEPT_PT},
    {IDC_PAGE_TEXT,
     "Text and Messages\r\n\r\nThe texts of setup's windows in the project's language file." KEPT_EN,
     "Texto e Mensagens\r\n\r\nOs textos das janelas da instala\xE7\xE3o, no arquivo de idioma do projeto." KEPT_PT},
    {IDC_PAGE_TEXT,
     "Billboards\r\n\r\nPictures that setup would show while it copies files." NOTHING_EN,
     "Billboards\r\n\r\nFiguras que a instala\xE7\xE3o mostraria durante a c\xF3pia dos arquivos." NOTHING_PT},
    {IDC_PAGE_TEXT,
     "Folder and Icons\r\n\r\nThe program folder and the shortcuts setup creates." KEPT_EN,
     "Pastas e Icones\r\n\r\nA pasta de programas e os atalhos que a instala\xE7\xE3o cria." KEPT_PT},
    {IDC_PAGE_TEXT,
     "INI Files\r\n\r\nThe INI entries setup writes on the target machine." KEPT_EN,
     "Arquivos INI\r\n\r\nAs entradas INI que a instala\xE7\xE3o grava na m\xE1quina alvo." KEPT_PT},
    {IDC_PAGE_TEXT,
     "Registry\r\n\r\nRegistry keys and values for setup to create." NOTHING_EN,
     "Registro\r\n\r\nChaves e valores do registro para a instala\xE7\xE3o criar." NOTHING_PT},
    {IDC_PAGE_TEXT,
     "Registry Files\r\n\r\nRegistry files (.reg) for setup to merge." NOTHING_EN,
     "Arquivos de Registro\r\n\r\nArquivos de registro (.reg) para a instala\xE7\xE3o incluir." NOTHING_PT},
    {IDC_PAGE_TEXT,
     "ODBC Resources\r\n\r\nThe ODBC resources the package installs." KEPT_EN,
     "ODBC Resources\r\n\r\nOs recursos de ODBC que o pacote instala." KEPT_PT},
    {IDC_PAGE_TEXT,
     "File Extensions\r\n\r\nFile types for setup to associate with the application." NOTHING_EN,
     "File Extensions\r\n\r\nTipos de arquivo para a instala\xE7\xE3o associar ao aplicativo." NOTHING_PT},
    {IDC_PAGE_TEXT,
     "Environment Variables\r\n\r\nThe environment variables setup sets for the system or the user." KEPT_EN,
     "Environment Variables\r\n\r\nAs vari\xE1veis de ambiente que a instala\xE7\xE3o define para o sistema ou o usu\xE1rio." KEPT_PT},
    {IDC_PAGE_TEXT,
     "Custom Actions\r\n\r\nPrograms for setup to run at chosen points of the installation." NOTHING_EN,
     "A\xE7\xE3o Personalizada\r\n\r\nProgramas para a instala\xE7\xE3o executar em pontos escolhidos." NOTHING_PT},
    {IDC_PAGE_TEXT,
     "Advanced Actions\r\n\r\nFurther steps for setup beyond copying files." NOTHING_EN,
     "A\xE7\xF5""es Avan\xE7""adas\r\n\r\nOutros passos da instala\xE7\xE3o al\xE9m da c\xF3pia de arquivos." NOTHING_PT},
    {IDC_PAGE_TEXT,
     "Requeriments\r\n\r\nWhat the target machine must have: memory, colour depth, screen resolution and Windows versions, with their messages." KEPT_EN,
     "Requerimentos\r\n\r\nO que a m\xE1quina alvo precisa ter: mem\xF3ria, cores, resolu\xE7\xE3o de tela e vers\xF5""es do Windows, com suas mensagens." KEPT_PT},
    {IDC_PAGE_TEXT,
     "FeedBack\r\n\r\nA feedback form for the application's users." NOTHING_EN,
     "FeedBack\r\n\r\nUm formul\xE1rio de opini\xE3o para os usu\xE1rios do aplicativo." NOTHING_PT},
    {IDC_PAGE_TEXT,
     "Freshet\r\n\r\nThe update client: the addresses of the published version number and of the patch." KEPT_EN,
     "Freshet\r\n\r\nO cliente de atualiza\xE7\xE3o: os endere\xE7os da vers\xE3o publicada e do patch." KEPT_PT},
    {IDC_PAGE_TEXT,
     "Build Setup\r\n\r\nThe media type and size, the setup style, autorun, compression and the welcome screen of the package. Click Build to make the package, or Preview Installation to try it." KEPT_EN,
     "Construir Instala\xE7\xE3o\r\n\r\nO tipo e tamanho da m\xED""dia, o estilo da instala\xE7\xE3o, autorun, compress\xE3o e a tela de boas-vindas do pacote. Clique Construir para criar o pacote, ou Preview da Instala\xE7\xE3o para test\xE1-lo." KEPT_PT},
};

}  // namespace kv::shell
