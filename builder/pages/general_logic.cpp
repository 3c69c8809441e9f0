/*
 * Pure string rules for the general page: they build, adjust and test destinations and keep no
 * state, so the page passes in the current box texts on each call.
 */
#include "builder/pages/general_logic.h"

#include "common/project.h"

namespace kv::pages {

std::string destinationForName(const std::string& pageCompany, const std::string& name) {
    return project::defaultDestination(pageCompany, name);
}

std::string destinationForCompany(const std::string& destination, const std::string& company) {
    const std::size_t first = destination.find('\\');
    if (first == std::string::npos) return destination + "\\" + company + "\\";
    const std::size_t second = destination.find('\\', first + 1);
    const std::string head = destination.substr(0, first + 1);
    if (second == std::string::npos) return head + company + "\\" + destination.substr(first + 1);
    // "<PF>\Old\App" with "Acme" gives "<PF>\" + "Acme" + "\App"; an empty company gives
    // "<PF>\\App", which keeps two backslashes for the next keystroke.
    return head + company + destination.substr(second);
}

bool hasDirectorySpecifier(const std::string& destination) {
    return destination.find('<') != std::string::npos && destination.find('>') != std::string::npos;
}

bool offeredAsExecutable(const std::string& fileName) {
    return fileName.find("exe") != std::string::npos || fileName.find("EXE") != std::string::npos;
}

}  // namespace kv::pages
