// The stored-name rule, apart from the writer: the reader checks every name
// it is handed with it, and a program that only reads cabinets (the compact
// engine) links it without the writer and its compressor.
#include "common/cab/cab_writer.h"

namespace kv {
namespace cab {

bool isSafeStoredName(const std::string& name) {
    if (name.empty() || name.size() > kMaxStoredName) return false;
    if (name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '\\' || c == '/' || c == ':' || c == '\0') return false;
    }
    return true;
}

}  // namespace cab
}  // namespace kv
