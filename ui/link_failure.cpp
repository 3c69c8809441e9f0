/*
 * Turns the numeric code of a failed open into user text, and builds a command line out of a
 * registered command. linkFailureMessage puts a heading before what linkFailureText returns, while
 * htmCommandFor is independent of both and only edits strings, starting nothing itself.
 */
#include "ui/link_failure.h"

#include <cstdio>

namespace kv::ui {

std::string linkFailureText(int code) {
    switch (code) {
        case 0: return "The operating system is out\nof memory or resources.";
        case 2: return "The specified file was not found.";
        case 3: return "The specified path was not found.";
        case 5: return "The operating system denied\naccess to the specified file.";
        case 8: return "There was not enough memory to complete the operation.";
        case 11: return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
        case 26: return "A sharing violation occurred. ";
        case 27: return "The filename association is\nincomplete or invalid.";
        case 28: return "The DDE transaction could not\nbe completed because the request timed out.";
        case 29: return "The DDE transaction failed.";
        case 30:
            return "The DDE transaction could not\nbe completed because other DDE transactions\n"
                   "were being processed.";
        case 31: return "There is no application associated\nwith the given filename extension.";
        case 32: return "The specified dynamic-link library was not found.";
        default: {
            // The longest int, "-2147483648", gives 37 characters and a terminator, which fits the
            // 48 bytes.
            char buf[48];
            std::snprintf(buf, sizeof buf, "Unknown Error (%d) occurred.", code);
            return buf;
        }
    }
}

std::string linkFailureMessage(int code) { return "Can't open link:\n\n" + linkFailureText(code); }

std::string htmCommandFor(const std::string& registeredCommand, const std::string& address) {
    std::string command = registeredCommand;
    // The quoted mark is tried first because cutting at a bare %1 would leave its opening quote
    // behind. The cut runs to the end, so switches after the mark go too: "view.exe %1 /n" becomes
    // "view.exe ", then a blank and the address.
    std::size_t mark = command.find("\"%1\"");
    if (mark == std::string::npos) mark = command.find("%1");
    if (mark != std::string::npos) command.erase(mark);
    return command + " " + address;
}

}  // namespace kv::ui
