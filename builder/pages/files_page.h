// The files and components page (dialog 133): the eleven file groups as a
// tree with their files, the group settings, drops from the shell, the
// pop-up menu and the file properties. The page edits the project's file
// list and group settings in place; the tree is their view, built when the
// page is first shown and again after another page changed the file list.
//
//     CFilesPage files(project);
//     host.add(files);
//     files.dropPaths({"C:\\src\\app"}, files.groupItem(1));  // as a drop does
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "builder/pages/content_logic.h"
#include "common/project.h"
#include "ui/page.h"

namespace kv::pages {

class CFilesPage : public ui::Page {
public:
    explicit CFilesPage(project::Project& project);
    ~CFilesPage() override;

    // What a drop from the shell does with its paths over `target` (null:
    // outside every node).
    void dropPaths(const std::vector<std::string>& paths, HTREEITEM target);
    // The root of group 1..11 (after the page was first shown).
    HTREEITEM groupItem(int code) const;
    // The node path of a tree item.
    std::string nodePathOf(HTREEITEM item) const;
    // Builds the tree from the project's files (done when first shown).
    void showFiles();

    enum Command { kAddFile = 1, kAddDirectory, kAddUrl, kDeleteItem, kRenameFolder };
    // A command of the pop-up menu on the selected node.
    void runCommand(int command);

protected:
    bool onInit() override;
    void onActivate() override;
    bool onButtonClicked(int id) override;
    bool onPageCommand(int id, int code, HWND control) override;
    bool onNotify(int id, NMHDR* header, LRESULT& result) override;
    bool onMessage(UINT msg, WPARAM w, LPARAM l, INT_PTR& result) override;
    void onDestroy() override;

private:
    // Tree item kinds (the item's lParam); a group root is kGroup + code.
    enum : LPARAM { kFolder = 0, kFile = 1, kGroup = 100 };
    using FolderCache = std::map<std::string, HTREEITEM>;

    HWND tree() const { return item(IDC_TREE); }
    static constexpr int IDC_TREE = 1058;
    LPARAM kindOf(HTREEITEM item) const;
    std::string labelOf(HTREEITEM item) const;
    HTREEITEM insertNode(HTREEITEM parent, const std::string& label, LPARAM kind, int image);
    HTREEITEM childFolder(HTREEITEM parent, const std::string& label) const;
    HTREEITEM findFolder(const std::string& node) const;
    HTREEITEM folderUnder(HTREEITEM parent, const std::string& label, FolderCache* cache, const std::string& path);
    HTREEITEM insertEntry(const project::FileEntry& e, FolderCache& cache);
    int imageFor(const project::FileEntry& e);
    bool isMissing(const project::FileEntry& e) const;
    void updateLegend();
    HTREEITEM folderTarget(HTREEITEM item) const;

    void selectNode(HTREEITEM item);
    void showGroup(int code);
    void storeGroupField(int id);
    void contextMenu();
    void addFiles(HTREEITEM folder);
    void addDirectory(HTREEITEM folder);
    void addUrl(HTREEITEM item);
    void deleteItem(HTREEITEM item);
    void renameFolder(HTREEITEM item);
    bool endRename(const NMTVDISPINFOA* info);
    void fileProperties(HTREEITEM item);
    // Appends files one by one; false once the limit stopped them.
    bool addFileEntries(const std::vector<std::string>& paths, HTREEITEM folder);
    void dropDirectory(const std::string& directory, HTREEITEM target);
    ApplicationFolder& applicationFolder();
    // The general information page left its company or name box.
    void followGeneralPage(FolderPart part, const std::string& text);

    project::Project& project_;
    HIMAGELIST images_ = nullptr;
    std::map<std::string, int> extensionImages_;
    HTREEITEM groups_[12] = {};
    bool shown_ = false;
    bool filling_ = false;
    bool renaming_ = false;
    int group_ = 0;  // the selected group root's code, 0 for any other node
    ApplicationFolder folder_;  // taken from the project when first needed
    bool folderKnown_ = false;
};

}  // namespace kv::pages
