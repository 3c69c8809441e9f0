/*
 * Converts both texts for the system's wide message box; an empty caption stays empty, only
 * nullptr is replaced.
 */
#include "ui/message_box.h"

#include "ui/controls.h"

namespace kv::ui {

int messageBox(HWND owner, const std::string& text, UINT style, const char* caption) {
    const std::string name = caption ? std::string(caption) : programName();
    return MessageBoxW(owner, WideText(text).get(), WideText(name).get(), style);
}

}  // namespace kv::ui
