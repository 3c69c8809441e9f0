/*
 * Keeps the shell's wording in both languages as constant tables, each entry tying a control id to
 * an English and a Portuguese text. Callers pass the interface language, and the choice is made
 * each time a text is looked up, so nothing here remembers it. Placeholder texts are found by page
 * kind instead of by control.
 */
#include "builder/shell/texts.h"

#include "builder/shell/resource.h"

namespace kv::shell {

// An entry without a Portuguese text falls back to English, so only the English one is required.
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
// Shares its control id with kNextCaption, because one button serves both purposes. nextBuilds
// compares against these exact words, so a new wording here must be made there too.
const ControlText kBuildCaption = {IDC_MAIN_NEXT, "Build", "Construir"};
// The id is 0 because this is message text, not a control's caption. Both languages hold exactly
// one %s, so the same argument fits either.
const ControlText kSaveFailed = {0, "The project could not be saved:\n%s\n\nCheck that its folder exists and can be written.",
                                 "N\xE3o foi poss\xEDvel salvar o projeto:\n%s\n\nVerifique se a pasta existe e permite grava\xE7\xE3o."};

const ControlText kLoadingTexts[1] = {
    {IDC_LOADING_TEXT, "Please wait, loading...", "Aguarde, Carregando..."},
};

// The first line names the page; the rest says what it will hold. None of
// these pages keeps anything in the project file.
#define NOTHING_EN "\r\n\r\nThis page keeps nothing in the project file, and no setup engine reads anything from it."
// Joined to the text before it by literal concatenation, so it must remain a plain string literal.
#define NOTHING_PT "\r\n\r\nEsta p\xE1gina n\xE3o guarda nada no arquivo do projeto, e nenhum programa de instala\xE7\xE3o l\xEA algo dela."

namespace {
struct PlaceholderText {
    PageKind kind;
    ControlText text;
};
// Some literals are split after a hex escape because the next letter, such as the "e" after \xF5,
// is itself a hex digit and would be read as part of the escape.
const PlaceholderText kPlaceholderTexts[] = {
    {PageKind::Billboards,
     {IDC_PAGE_TEXT,
      "Billboards\r\n\r\nPictures that setup would show while it copies files." NOTHING_EN,
      "Billboards\r\n\r\nFiguras que a instala\xE7\xE3o mostraria durante a c\xF3pia dos arquivos." NOTHING_PT}},
    {PageKind::Registry,
     {IDC_PAGE_TEXT,
      "Registry\r\n\r\nRegistry keys and values for setup to create." NOTHING_EN,
      "Registro\r\n\r\nChaves e valores do registro para a instala\xE7\xE3o criar." NOTHING_PT}},
    {PageKind::FileExtensions,
     {IDC_PAGE_TEXT,
      "File Extensions\r\n\r\nFile types for setup to associate with the application." NOTHING_EN,
      "File Extensions\r\n\r\nTipos de arquivo para a instala\xE7\xE3o associar ao aplicativo." NOTHING_PT}},
    {PageKind::CustomActions,
     {IDC_PAGE_TEXT,
      "Custom Actions\r\n\r\nPrograms for setup to run at chosen points of the installation." NOTHING_EN,
      "A\xE7\xE3o Personalizada\r\n\r\nProgramas para a instala\xE7\xE3o executar em pontos escolhidos." NOTHING_PT}},
    {PageKind::AdvancedActions,
     {IDC_PAGE_TEXT,
      "Advanced Actions\r\n\r\nFurther steps for setup beyond copying files." NOTHING_EN,
      "A\xE7\xF5""es Avan\xE7""adas\r\n\r\nOutros passos da instala\xE7\xE3o al\xE9m da c\xF3pia de arquivos." NOTHING_PT}},
    {PageKind::Feedback,
     {IDC_PAGE_TEXT,
      "FeedBack\r\n\r\nA feedback form for the application's users." NOTHING_EN,
      "FeedBack\r\n\r\nUm formul\xE1rio de opini\xE3o para os usu\xE1rios do aplicativo." NOTHING_PT}},
};
}  // namespace

// The pointer refers to a static table, so it stays valid for the whole run and must not be freed.
// Kinds without an entry give null, which callers have to test.
const ControlText* placeholderText(PageKind kind) {
    for (const PlaceholderText& p : kPlaceholderTexts)
        if (p.kind == kind) return &p.text;
    return nullptr;
}

}  // namespace kv::shell
