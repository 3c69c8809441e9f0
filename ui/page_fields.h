// A page's controls declared once as a table: each row binds a control id
// to a text field of the page's record, with the kind of control, the
// buffer the field is read into, and the controls that a check box or radio
// button enables while it is on. The page base loads the controls from the
// record, stores them back, and keeps the enabling right; a page adds
// handlers only for what the table cannot say.
//
//     fields.text(IDC_NAME, app_.name, project::kAppInfoFieldSize);
//     fields.check(IDC_BACKGROUND, window_.background, {IDC_COLOUR}, "SIM", "NAO");
//     fields.radio(IDC_BITMAP_MODE, window_.bitmapMode, "1", {IDC_BITMAP, IDC_BROWSE});
//     fields.radio(IDC_ADVANCED_MODE, window_.bitmapMode, "0");
//     fields.combo(IDC_COLOUR, window_.colour, project::kValueSize);
//
// Portable: the controls are reached through ControlAccess, so the rules
// are tested natively with a fake page.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace kv::ui {

// What the table needs of a page's controls.
class ControlAccess {
public:
    virtual ~ControlAccess() = default;
    virtual std::string controlText(int id) const = 0;
    virtual void setControlText(int id, const std::string& text) = 0;
    // A text box keeps at most `characters` characters as the user types.
    virtual void limitControlText(int id, std::size_t characters) = 0;
    // A combo box: its edit text, or the item of a drop-down list.
    virtual void setComboText(int id, const std::string& text) = 0;
    virtual bool controlChecked(int id) const = 0;
    virtual void setControlChecked(int id, bool checked) = 0;
    virtual void enableControl(int id, bool enabled) = 0;
};

enum class FieldKind { Text, Check, Radio, Combo };

struct Field {
    int id = 0;
    FieldKind kind = FieldKind::Text;
    std::string* value = nullptr;
    // Text and combo: the buffer the field is read into (size-1 characters
    // kept); 0 leaves the text as it stands.
    std::size_t size = 0;
    // Check: the texts stored when ticked and cleared. Radio: `on` is the
    // value the button stands for.
    const char* on = "1";
    const char* off = "0";
    // Controls enabled while this check box or radio button is on.
    std::vector<int> enables;
};

class FieldTable {
public:
    void text(int id, std::string& value, std::size_t size);
    void combo(int id, std::string& value, std::size_t size);
    void check(int id, std::string& value, std::initializer_list<int> enables = {}, const char* on = "1",
               const char* off = "0");
    // One row per button of a group; the buttons share `value`.
    void radio(int id, std::string& value, const char* on, std::initializer_list<int> enables = {});

    // Record -> controls, then the enabling. A check box is ticked when
    // its field is exactly `on`; a radio button when the field is its value.
    void load(ControlAccess& page) const;
    // Controls -> record. A radio group whose buttons are all clear leaves
    // its field as it was.
    void store(ControlAccess& page) const;
    // A control that some check or radio rows list is enabled only while
    // every one of them is on.
    void updateEnables(ControlAccess& page) const;

    const Field* find(int id) const;
    // A check box or radio button: clicking it changes the enabling.
    bool isButton(int id) const;
    bool empty() const { return rows_.empty(); }
    const std::vector<Field>& rows() const { return rows_; }

private:
    bool isOn(const Field& f, const ControlAccess& page) const;
    std::vector<Field> rows_;
};

}  // namespace kv::ui
