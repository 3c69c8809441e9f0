/*
 * Holds rows that bind control ids to strings of a record and moves the values both ways through
 * ControlAccess. The declaring methods append rows; load() and store() walk them in that order,
 * and load() finishes with the enabling, which depends on the check states it has just set. Rows
 * point at the caller's strings, so the record must stay in place as long as the table is used.
 */
#include "ui/page_fields.h"

#include "common/text.h"

namespace kv::ui {

namespace {

// A row without a buffer size takes the text whole.
std::string cutTo(const std::string& s, std::size_t size) { return size == 0 ? s : str::cutToBuffer(s, size); }

}  // namespace

void FieldTable::text(int id, std::string& value, std::size_t size) {
    Field f;
    f.id = id;
    f.kind = FieldKind::Text;
    f.value = &value;
    f.size = size;
    rows_.push_back(f);
}

void FieldTable::combo(int id, std::string& value, std::size_t size) {
    text(id, value, size);
    rows_.back().kind = FieldKind::Combo;
}

void FieldTable::check(int id, std::string& value, std::initializer_list<int> enables, const char* on,
                       const char* off) {
    Field f;
    f.id = id;
    f.kind = FieldKind::Check;
    f.value = &value;
    // Only the pointers are kept, so both texts must live as long as the table, as literals do.
    f.on = on;
    f.off = off;
    f.enables = enables;
    rows_.push_back(f);
}

void FieldTable::radio(int id, std::string& value, const char* on, std::initializer_list<int> enables) {
    // The empty `off` is a filler: store() does not read it for a radio row.
    check(id, value, enables, on, "");
    rows_.back().kind = FieldKind::Radio;
}

void FieldTable::load(ControlAccess& page) const {
    for (const Field& f : rows_) {
        switch (f.kind) {
            case FieldKind::Text:
                // A size of 16 limits typing to 15 characters, leaving one for the terminator.
                if (f.size) page.limitControlText(f.id, f.size - 1);
                page.setControlText(f.id, cutTo(*f.value, f.size));
                break;
            case FieldKind::Combo:
                // No typing limit is set for a combo, so a long entry is cut only when store()
                // reads it.
                page.setComboText(f.id, cutTo(*f.value, f.size));
                break;
            case FieldKind::Check:
            case FieldKind::Radio:
                page.setControlChecked(f.id, *f.value == f.on);
                break;
        }
    }
    updateEnables(page);
}

void FieldTable::store(ControlAccess& page) const {
    for (const Field& f : rows_) {
        switch (f.kind) {
            case FieldKind::Text:
            case FieldKind::Combo:
                *f.value = cutTo(page.controlText(f.id), f.size);
                break;
            case FieldKind::Check:
                *f.value = page.controlChecked(f.id) ? f.on : f.off;
                break;
            case FieldKind::Radio:
                // The buttons of a group share one string, so a clear button must not write. With
                // rows "1" and "0" and the second button on, the first is skipped and "0" is
                // stored.
                if (page.controlChecked(f.id)) *f.value = f.on;
                break;
        }
    }
}

bool FieldTable::isOn(const Field& f, const ControlAccess& page) const { return page.controlChecked(f.id); }

// A control is decided once from all rows that list it, so a later row that is on cannot undo an
// earlier one that is off. If row A lists 10 and 11, row B lists 11, and only A is on, 10 is
// enabled and 11 disabled.
void FieldTable::updateEnables(ControlAccess& page) const {
    // Each listed control once, in the order the table first names it.
    std::vector<int> done;
    for (const Field& row : rows_) {
        for (int target : row.enables) {
            bool seen = false;
            for (int d : done) seen = seen || d == target;
            if (seen) continue;
            done.push_back(target);
            bool enabled = true;
            for (const Field& f : rows_)
                for (int t : f.enables)
                    if (t == target && !isOn(f, page)) enabled = false;
            page.enableControl(target, enabled);
        }
    }
}

// The first row with the id wins. The pointer goes into rows_, so declaring another row may
// invalidate it.
const Field* FieldTable::find(int id) const {
    for (const Field& f : rows_)
        if (f.id == id) return &f;
    return nullptr;
}

bool FieldTable::isButton(int id) const {
    const Field* f = find(id);
    return f && (f->kind == FieldKind::Check || f->kind == FieldKind::Radio);
}

}  // namespace kv::ui
