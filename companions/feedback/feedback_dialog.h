// feedback.exe's window: the product and system it reports, a text box for
// the feedback and an optional address to answer to. Send hands the message
// to the user's mail program through a mailto: address; without one the
// message is saved as a text file in the user's documents and the window
// says where.
//
//     CFeedback(product).runModal(nullptr);
#pragma once

#include <windows.h>

#include <string>

#include "companions/feedback/feedback_logic.h"
#include "ui/dialog.h"

namespace kv::feedback {

class CFeedback : public ui::Dialog {
public:
    explicit CFeedback(const Product& product);

protected:
    bool onInit() override;
    bool onCommand(int id, int code, HWND control) override;

private:
    void send();
    // The message saved beside the user's documents; false when it could
    // not be written (the window says so).
    bool saveInstead(const std::string& subjectText, const std::string& bodyText);

    Product product_;
    std::string system_;
};

}  // namespace kv::feedback
