/*
 * Collects the user's feedback and hands it over as a mailto: address, or saves it to a file when
 * no program opens that address. onInit() fills in the product and system lines; send() checks the
 * two inputs, builds subject and body with the functions of feedback_logic, and tries the mail
 * program first. Both ways use the same subject and body. The window closes only when one of them
 * has worked, so the user's text is not lost with it.
 */
#include "companions/feedback/feedback_dialog.h"

#include <shellapi.h>
#include <shlobj.h>

#include "companions/feedback/feedback_resource.h"
#include "platform/platform.h"
#include "ui/message_box.h"

namespace kv::feedback {

namespace {

// A limit on typing and pasting only: EM_LIMITTEXT does not shorten text that a program sets.
constexpr int kMaxText = 2000;   // characters of feedback
constexpr int kMaxEmail = 99;

const char* const kCaption = "Send Feedback";
const char* const kNoText = "Please write your feedback first.";
const char* const kBadAddress = "Please check your e-mail address, or leave it empty.";
const char* const kNoMailProgram =
    "No mail program is set up on this computer.\n\nYour feedback was saved as:\n%FILE%\n\n"
    "Please send it to %TO% when you can.";
const char* const kNotSaved =
    "No mail program is set up on this computer, and your feedback could not be saved.\n\n"
    "Please copy your text and send it to %TO%.";
const char* const kShortened =
    "Your feedback is long: the message in your mail program holds its beginning only.";

// Fills in the first occurrence of `mark`; a text without it comes back unchanged.
std::string replaced(std::string text, const char* mark, const std::string& value) {
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, std::string(mark).size(), value);
    return text;
}

// ANSI text of this machine's code page as UTF-8, which mailto: carries.
std::string utf8(const std::string& ansi) {
    // The Windows conversion calls fail on a length of 0, so empty text returns early. The way
    // goes through UTF-16, and each conversion is called twice: first for the length, then for the
    // text. On code page 1252 the single byte FC (u with diaeresis) becomes the two bytes C3 BC.
    if (ansi.empty()) return ansi;
    const int wide = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &w[0], wide);
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, &out[0], n, nullptr, nullptr);
    return out;
}

// Falls back to plain "Windows" when the version cannot be read, so the report has a system line
// in either case.
std::string systemText() {
    OsVersion v;
    if (!platform().osVersion(v)) return "Windows";
    return systemLine(static_cast<unsigned>(v.major), static_cast<unsigned>(v.minor), static_cast<unsigned>(v.build),
                      std::string());
}

}  // namespace

CFeedback::CFeedback(const Product& product) : Dialog(IDD_FEEDBACK), product_(product) {}

bool CFeedback::onInit() {
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_FEEDBACK));
    SendMessageA(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    setCaption(std::string(kCaption) + " - " + product_.name);
    // Read once and kept, so the message carries the same system line that the window shows.
    system_ = systemText();
    setItemText(IDC_PRODUCT, productLine(product_));
    setItemText(IDC_SYSTEM, system_);
    sendItem(IDC_TEXT, EM_LIMITTEXT, kMaxText);
    sendItem(IDC_EMAIL, EM_LIMITTEXT, kMaxEmail);
    focusItem(IDC_TEXT);
    // False is the dialog procedure's way to say that the focus has been set already; with true,
    // Windows would move it to the default control.
    return false;
}

bool CFeedback::onCommand(int id, int, HWND) {
    switch (id) {
        case IDC_SEND:
            send();
            return true;
        default:
            return false;
    }
}

void CFeedback::send() {
    // Send stays enabled: a multi-line box does not report every change
    // (text set by a program, for one), so the text is checked here.
    if (itemText(IDC_TEXT).empty()) {
        ui::messageBox(hwnd(), kNoText, MB_OK | MB_ICONEXCLAMATION, kCaption);
        focusItem(IDC_TEXT);
        return;
    }
    const std::string replyTo = itemText(IDC_EMAIL);
    // An empty address passes, since a reply is optional; body() then leaves out its "Reply to"
    // line.
    if (!plausibleAddress(replyTo)) {
        ui::messageBox(hwnd(), kBadAddress, MB_OK | MB_ICONEXCLAMATION, kCaption);
        focusItem(IDC_EMAIL);
        return;
    }
    const std::string subjectText = subject(product_);
    const std::string bodyText = body(product_, system_, itemText(IDC_TEXT), replyTo);
    bool cut = false;
    // Converted to UTF-8 before mailto() escapes it, because the escapes stand for single bytes
    // and the cut must fall between UTF-8 characters.
    const std::string url =
        mailto(utf8(product_.address), utf8(subjectText), utf8(bodyText), kMaxMailtoLength, &cut);
    const HINSTANCE opened = ShellExecuteA(hwnd(), "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecute returns a value above 32 on success and an error code otherwise. Success means
    // that a program was opened with the message, not that the message was sent.
    if (reinterpret_cast<INT_PTR>(opened) > 32) {
        if (cut) ui::messageBox(hwnd(), kShortened, MB_OK | MB_ICONINFORMATION, kCaption);
        end(IDOK);
        return;
    }
    // If saving fails too, the window stays open: the text in it is then the only copy, and the
    // message asks the user to copy it.
    if (saveInstead(subjectText, bodyText)) end(IDOK);
}

// Tries the documents folder, then the desktop. With no folder, or no free name in it, `file`
// stays empty and the user gets the same message as for a failed write.
bool CFeedback::saveInstead(const std::string& subjectText, const std::string& bodyText) {
    const std::string to = product_.address.empty() ? std::string("Corvantis") : product_.address;
    std::string folder = platform().specialFolder(CSIDL_PERSONAL);
    if (folder.empty()) folder = platform().specialFolder(CSIDL_DESKTOPDIRECTORY);
    const std::string file =
        folder.empty() ? std::string() : freeFileName(folder, [](const std::string& p) { return platform().fileExists(p); });
    bool saved = false;
    if (!file.empty()) {
        const std::string text = savedText(product_.address, subjectText, bodyText);
        // CREATE_NEW fails if the file exists, so a file that appeared after freeFileName() looked
        // is not overwritten.
        HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            // A short write counts as a failure, for example on a full disk; the partial file is
            // deleted below, after its handle is closed, as it was opened without sharing.
            saved = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
            CloseHandle(h);
            if (!saved) DeleteFileA(file.c_str());
        }
    }
    if (saved) {
        ui::messageBox(hwnd(), replaced(replaced(kNoMailProgram, "%FILE%", file), "%TO%", to),
                       MB_OK | MB_ICONINFORMATION, kCaption);
    } else {
        ui::messageBox(hwnd(), replaced(kNotSaved, "%TO%", to), MB_OK | MB_ICONEXCLAMATION, kCaption);
    }
    return saved;
}

}  // namespace kv::feedback
