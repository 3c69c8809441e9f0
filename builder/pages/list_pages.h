// The builder's list pages: folder and icons (142, the shortcuts), the
// environment variables (287), the INI files (137), the requirements (144)
// and the registry files (177, the files the compact setup opens after
// installing). Each edits its part of the project record in place; the
// lists are its view, built when the page is first shown.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "common/project.h"
#include "ui/page.h"

namespace kv::pages {

class CFolderPage : public ui::Page {
public:
    explicit CFolderPage(project::Project& project);
    // The pop-up menu's Delete Item on row `row`.
    void deleteRow(int row);

protected:
    bool onInit() override;
    void onActivate() override;
    bool onButtonClicked(int id) override;
    bool onPageCommand(int id, int code, HWND control) override;
    bool onNotify(int id, NMHDR* header, LRESULT& result) override;

private:
    std::vector<std::string> sources() const;
    void fillPrograms(const std::vector<std::string>& programs);
    void addRowFor(const project::Shortcut& s);
    void add();
    void checkStartIn();

    project::Project& project_;
    HIMAGELIST images_ = nullptr;
    bool shown_ = false;
};

class CEnvironmentPage : public ui::Page {
public:
    explicit CEnvironmentPage(project::Project& project);
    // The pop-up menu's Delete Item on row `row`.
    void deleteRow(int row);

protected:
    bool onInit() override;
    void onActivate() override;
    bool onButtonClicked(int id) override;
    bool onNotify(int id, NMHDR* header, LRESULT& result) override;

private:
    project::Project& project_;
    bool shown_ = false;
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

class CRegFilesPage : public ui::Page {
public:
    explicit CRegFilesPage(project::Project& project);
    // The pop-up menu's Delete Item on row `row`.
    void deleteRow(int row);

protected:
    bool onInit() override;
    void onActivate() override;
    bool onButtonClicked(int id) override;
    bool onNotify(int id, NMHDR* header, LRESULT& result) override;

private:
    project::Project& project_;
    bool shown_ = false;
    bool filling_ = false;
};

}  // namespace kv::pages
