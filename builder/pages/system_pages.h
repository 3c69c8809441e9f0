// The builder's registry (175), file extensions (288) and custom actions
// (271) pages: each a list of its project section with Add and Delete (also
// on the list's pop-up menu), editing the project record in place. An entry
// the engines would skip is refused on Add with a message.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "common/project.h"
#include "ui/page.h"

namespace kv::pages {

// The page on template `templateId`, or nullptr when it is none of these three.
std::unique_ptr<ui::Page> createSystemChangesPage(int templateId, project::Project& project);

// What the three pages share: the list, its rows, Add, Delete and the menu.
class CSystemListPage : public ui::Page {
public:
    CSystemListPage(int templateId, int listId, int addId, int deleteId, project::Project& project);
    void deleteRow(int row);
    // Add with the fields as they stand; false (after the message) when refused.
    bool add();

protected:
    void onActivate() override;
    bool onButtonClicked(int id) override;
    bool onNotify(int id, NMHDR* header, LRESULT& result) override;

    // The section's rows as texts, its size, one row removed; the entry the
    // fields describe (a fault when it would be refused), appended; the
    // fields emptied.
    virtual std::vector<std::string> rowTexts(std::size_t i) const = 0;
    virtual std::size_t count() const = 0;
    virtual void erase(std::size_t i) = 0;
    virtual project::EntryFault addFromFields() = 0;
    virtual void clearFields() = 0;

    project::Project& project_;

private:
    int listId_, addId_, deleteId_;
    bool shown_ = false;
};

class CRegistryPage : public CSystemListPage {
public:
    explicit CRegistryPage(project::Project& project);

protected:
    bool onInit() override;
    std::vector<std::string> rowTexts(std::size_t i) const override;
    std::size_t count() const override { return project_.regValues.entries.size(); }
    void erase(std::size_t i) override;
    project::EntryFault addFromFields() override;
    void clearFields() override;
};

class CExtensionsPage : public CSystemListPage {
public:
    explicit CExtensionsPage(project::Project& project);

protected:
    bool onInit() override;
    void onActivate() override;
    std::vector<std::string> rowTexts(std::size_t i) const override;
    std::size_t count() const override { return project_.extensions.entries.size(); }
    void erase(std::size_t i) override;
    project::EntryFault addFromFields() override;
    void clearFields() override;
};

class CActionsPage : public CSystemListPage {
public:
    explicit CActionsPage(project::Project& project);

protected:
    bool onInit() override;
    void onActivate() override;
    std::vector<std::string> rowTexts(std::size_t i) const override;
    std::size_t count() const override { return project_.actions.entries.size(); }
    void erase(std::size_t i) override;
    project::EntryFault addFromFields() override;
    void clearFields() override;
};

}  // namespace kv::pages
