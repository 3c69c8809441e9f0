// What the link control tells the user when an address cannot be opened:
// the text for the shell's failure code. Portable, so it is tested natively.
#pragma once

#include <string>

namespace kv::ui {

// The text for a failure code of the shell's open operation (0 to 32).
std::string linkFailureText(int code);
// "Can't open link:\n\n" followed by the failure text.
std::string linkFailureMessage(int code);

// The command registered for ".htm" files, made ready to take an address:
// cut at "\"%1\"" or, failing that, at "%1", then a space and the address.
// Without either mark the address follows the whole command.
std::string htmCommandFor(const std::string& registeredCommand, const std::string& address);

}  // namespace kv::ui
