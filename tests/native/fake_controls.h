// A dialog's controls as plain maps, for the page rules that work through
// ui::ControlAccess: texts, text limits, ticks and enabling by control id.
#pragma once

#include <map>
#include <string>

#include "ui/page_fields.h"

namespace kv::test {

class FakePage : public ui::ControlAccess {
public:
    std::string controlText(int id) const override { return at(texts, id); }
    void setControlText(int id, const std::string& t) override { texts[id] = t; }
    void limitControlText(int id, std::size_t n) override { limits[id] = n; }
    void setComboText(int id, const std::string& t) override { texts[id] = t; }
    bool controlChecked(int id) const override { return checks.count(id) && checks.at(id); }
    void setControlChecked(int id, bool c) override { checks[id] = c; }
    void enableControl(int id, bool e) override { enabled[id] = e; }
    // A control never enabled or disabled counts as enabled, as a new one is.
    bool isEnabled(int id) const { return !enabled.count(id) || enabled.at(id); }

    std::map<int, std::string> texts;
    std::map<int, std::size_t> limits;
    std::map<int, bool> checks;
    std::map<int, bool> enabled;

private:
    static std::string at(const std::map<int, std::string>& m, int id) {
        auto it = m.find(id);
        return it == m.end() ? std::string() : it->second;
    }
};

}  // namespace kv::test
