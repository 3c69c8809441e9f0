/*
 * Works on the project's file list and on typed text without touching a window. programAccepted
 * builds on projectFileNodes, so a typed path to a project file passes exactly when that file is
 * in the list, and both sides lose their trailing backslash before they are compared. faultMessage
 * stands apart as a table lookup from a fault to its text. Nothing is kept between calls and the
 * project is only read.
 */
#include "builder/pages/system_pages_logic.h"

#include <algorithm>

#include "common/dir_specifiers.h"

namespace kv::pages {

std::vector<std::string> projectFileNodes(const project::Files& files) {
    std::vector<std::string> out;
    for (const auto& e : files.entries) {
        // Any one of the three tests drops the entry; groupOfNode giving 0 means that the node
        // lies under no group.
        if (e.source == "+" || path::isWebAddress(e.source) || project::groupOfNode(e.node) == 0) continue;
        out.push_back(project::dropTrailingBackslash(e.node));
    }
    return out;
}

bool programAccepted(const std::string& program, const project::Files& files) {
    // Only the beginning is tested: "<Program Files>\Acme\tool.exe" passes on its first 15
    // characters, without a look at the rest or at the file list.
    for (const auto& s : dirspec::kSpecifiers)
        if (str::startsWith(program, s.bracketed)) return true;
    const std::vector<std::string> nodes = projectFileNodes(files);
    // The match is on the whole path and case-sensitive, so a path typed in other letter case than
    // its node is refused.
    return std::find(nodes.begin(), nodes.end(), project::dropTrailingBackslash(program)) != nodes.end();
}

const char* faultMessage(project::EntryFault f, bool portuguese) {
    struct Text {
        project::EntryFault fault;
        const char* english;
        const char* portuguese;
    };
    // A hex escape swallows every hexadecimal digit behind it, so a letter from a to f that
    // follows one is escaped as well: "\xE7\x61r" is the byte E7, then "a", then "r", while
    // "\xE7ar" would be read as the single escape E7A.
    static const Text kTexts[] = {
        {project::EntryFault::BadRoot, "Please choose the root: HKLM or HKCU.", "Escolha a raiz: HKLM ou HKCU."},
        {project::EntryFault::EmptyKey, "Please type the registry key.", "Digite a chave do registro."},
        {project::EntryFault::BadKey, "The key must not begin or end with a backslash, nor hold two in a row.",
         "A chave n\xE3o pode come\xE7\x61r nem terminar com uma barra, nem ter duas seguidas."},
        {project::EntryFault::BadType, "Please choose the value type.", "Escolha o tipo do valor."},
        {project::EntryFault::NotANumber,
         "The data must be a number: decimal, or hexadecimal after 0x, below 4294967296.",
         "O dado precisa ser um n\xFAmero: decimal, ou hexadecimal depois de 0x, menor que 4294967296."},
        {project::EntryFault::TooLong, "A text is too long: keys, names, data and paths hold 254 characters, "
                                       "extensions, type names and descriptions 99.",
         "Um texto \xE9 longo demais: chaves, nomes, dados e caminhos t\xEAm 254 caracteres, extens\xF5\x65s, "
         "tipos e descri\xE7\xF5\x65s 99."},
        {project::EntryFault::EmptyExtension, "Please type the extension, e.g. txt.",
         "Digite a extens\xE3o, por exemplo txt."},
        {project::EntryFault::BadExtension,
         "The extension and the document type take no blanks, dots inside, \\ / : * ? \" < > |; "
         "the extensions of programs (exe, com, bat, cmd, lnk...) cannot be taken over.",
         "A extens\xE3o e o tipo de documento n\xE3o aceitam espa\xE7os, pontos internos, \\ / : * ? \" < > |; "
         "as extens\xF5\x65s de programas (exe, com, bat, cmd, lnk...) n\xE3o podem ser usadas."},
        {project::EntryFault::EmptyTypeName, "Please type the document type, e.g. MyApp.Document.",
         "Digite o tipo de documento, por exemplo MeuApp.Documento."},
        {project::EntryFault::EmptyProgram,
         "Please choose the program: a file of the project, or a path that begins with one of directory "
         "specifiers.\ni.e.: <Program Files>,<Install Dir>..",
         "Escolha o programa: um arquivo do projeto, ou um caminho que comece com um Especificador de "
         "Diretorio.\nExemplo: <Program Files>,<Install Dir>.."},
        {project::EntryFault::BadWhen, "Please choose when the program runs.", "Escolha quando o programa roda."},
    };
    // A fault without a row falls through to the empty string, so the result is never null; the
    // texts are literals and need no freeing.
    for (const auto& t : kTexts)
        if (t.fault == f) return portuguese ? t.portuguese : t.english;
    return "";
}

}  // namespace kv::pages
