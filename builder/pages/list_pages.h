// The builder's list pages: folder and icons (142, the shortcuts), the
// environment variables (287), the INI files (137), the requirements (144)
// and the registry files (177, the files the compact setup opens after
// installing). Each edits its part of the project record in place; the
// lists are its view, built when the page is first shown. The three list
// pages are one shape (RowsShape) with a few handlers each.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "builder/pages/page_helpers.h"
#include "common/project.h"
#include "ui/page.h"

namespace kv::pages {

// The shape that the shortcut, environment and registry files pages share:
// a list of rows over one list of the project, filled when the page is
// first shown, an Add button, and a right click that offers Delete Item.
struct RowsShape {
    struct Column {
        const char* english;
        const char* portuguese;
        int width;  // dialog units
    };
    int templateId;
    int listId;
    int addId;
    DWORD listStyle;  // extended list-view style
    std::vector<Column> columns;
    std::vector<Caption> captions;
    bool filesMenu;  // the right click opens the files page's menu, else "Delete Item" alone
};

class CRowsPage : public ui::Page {
public:
    // The pop-up menu's Delete Item on row `row`.
    void deleteRow(int row);

protected:
    CRowsPage(const RowsShape& shape, project::Project& project);

    bool onInit() override;
    void onActivate() override;
    bool onButtonClicked(int id) override;
    bool onNotify(int id, NMHDR* header, LRESULT& result) override;

    HWND list() const { return item(shape_.listId); }
    // What each page adds to the shape: its own controls, what it refreshes
    // each time it is shown, its rows, Add, and other notes of its list.
    virtual void initControls() {}
    virtual void refresh() {}
    virtual int rowCount() const = 0;
    virtual void showRow(int row) = 0;  // appends the list row of the project's row `row`
    virtual void eraseRow(int row) = 0;
    virtual void add() = 0;
    virtual bool onListNotify(NMHDR*) { return false; }

    project::Project& project_;

private:
    const RowsShape& shape_;
    bool shown_ = false;
};

class CFolderPage : public CRowsPage {
public:
    explicit CFolderPage(project::Project& project);

protected:
    void initControls() override;
    void refresh() override;
    int rowCount() const override;
    void showRow(int row) override;
    void eraseRow(int row) override;
    void add() override;
    bool onPageCommand(int id, int code, HWND control) override;

private:
    std::vector<std::string> sources() const;
    void fillPrograms(const std::vector<std::string>& programs);
    void checkStartIn();

    HIMAGELIST images_ = nullptr;
};

class CEnvironmentPage : public CRowsPage {
public:
    explicit CEnvironmentPage(project::Project& project);

protected:
    void initControls() override;
    int rowCount() const override;
    void showRow(int row) override;
    void eraseRow(int row) override;
    void add() override;
};

class CIniPage : public ui::Page {
public:
    explicit CIniPage(project::Project& project);
    // The pop-up menu's commands on the selected node.
    void createFile();
    void deleteSelected();

protected:
    bool onInit() override;
    void onActivate() override;
    bool onButtonClicked(int id) override;
    bool onPageCommand(int id, int code, HWND control) override;
    bool onNotify(int id, NMHDR* header, LRESULT& result) override;

private:
    // Tree item kinds (lParam): the root, a file (kFile + file index), an
    // entry (kEntry + entry index).
    enum : LPARAM { kRoot = 0, kFile = 0x10000, kEntry = 0x20000 };
    void rebuild(const std::string& selectFile = std::string());
    std::string selectedFile() const;
    std::string targetOf(const std::string& file) const;
    bool endEdit(const NMTVDISPINFOA* info);
    void addEntry();

    project::Project& project_;
    std::vector<std::string> files_;  // created files, with or without entries
    bool shown_ = false;
    bool editing_ = false;
    bool filling_ = false;
};

class CRequirementsPage : public ui::Page {
public:
    explicit CRequirementsPage(project::Project& project);

protected:
    bool onInit() override;
};

class CRegFilesPage : public CRowsPage {
public:
    explicit CRegFilesPage(project::Project& project);

protected:
    void initControls() override;
    void refresh() override;
    int rowCount() const override;
    void showRow(int row) override;
    void eraseRow(int row) override;
    void add() override;
    bool onListNotify(NMHDR* header) override;

private:
    bool filling_ = false;
};

}  // namespace kv::pages
