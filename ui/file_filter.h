// A file dialog's filter as the builder's pages write it,
// "name|patterns|name|patterns|" (a part may carry blanks around it, which
// are dropped), in the system's form: parts separated by NULs, the whole
// ending in two NULs.
#pragma once

#include <string>

namespace kv::ui {

std::string systemFilter(const char* barFilter);

}  // namespace kv::ui
