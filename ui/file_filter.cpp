#include "ui/file_filter.h"

#include "common/text.h"

namespace kv::ui {

std::string systemFilter(const char* barFilter) {
    std::string out;
    std::string part;
    for (const char* p = barFilter ? barFilter : ""; *p; ++p) {
        if (*p != '|') {
            part += *p;
            continue;
        }
        out += str::trim(part);
        out += '\0';
        part.clear();
    }
    // A filter not closed by a bar keeps its last part.
    if (!str::trim(part).empty()) out += str::trim(part) + '\0';
    out += '\0';
    return out;
}

}  // namespace kv::ui
