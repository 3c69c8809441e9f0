/*
 * Builds a folder whose access list is in force from the moment it exists, and takes such a tree
 * down again. createUniquePrivateFolder composes candidate names with append and hex8 and offers
 * each to createPrivateFolder until one is made. Paths live in fixed buffers, and append refuses
 * text that does not fit, so a long path stops the work or skips an entry but is never cut short.
 */
#include "platform/win32/private_folder.h"

#include <windows.h>

namespace kv::win32 {

namespace {

// Appends `text` when it fits (terminator included); false otherwise.
bool append(char* buffer, int size, const char* text) {
    const int at = lstrlenA(buffer);
    const int n = lstrlenA(text);
    // With size 10 and 8 characters present, one more fits beside the terminator and two are
    // refused, leaving the buffer unchanged.
    if (at + n >= size) return false;
    for (int i = 0; i <= n; ++i) buffer[at + i] = text[i];
    return true;
}

void hex8(DWORD value, char* out) {
    const char digits[] = "0123456789abcdef";
    // Fills from the right, lowest four bits first, so leading zeros stay: 0x1A2B gives
    // "00001a2b".
    for (int i = 7; i >= 0; --i, value >>= 4) out[i] = digits[value & 0xF];
    out[8] = '\0';
}

}  // namespace

bool createPrivateFolder(const char* path) {
    // The current user's SID, from the process token.
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    // The SID is written into this same buffer behind TOKEN_USER, which only points to it; the
    // extra bytes make room for it.
    union {
        TOKEN_USER user;
        BYTE bytes[256];
    } owner;
    DWORD got = 0;
    const BOOL haveUser = GetTokenInformation(token, TokenUser, &owner, sizeof owner, &got);
    CloseHandle(token);
    if (!haveUser) return false;

    SID_IDENTIFIER_AUTHORITY nt = {SECURITY_NT_AUTHORITY};
    PSID admins = nullptr, system = nullptr;
    bool ok = AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                       0, 0, &admins) &&
              AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system);
    if (ok) {
        // Three full-control entries, inherited by files and folders inside;
        // the list is protected, so nothing of the parent's applies.
        union {
            ACL acl;
            BYTE bytes[512];
        } list;
        const DWORD inherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
        SECURITY_DESCRIPTOR sd;
        // The descriptor points to the list instead of copying it, so both must live until
        // CreateDirectoryA returns.
        ok = InitializeAcl(&list.acl, sizeof list, ACL_REVISION) &&
             AddAccessAllowedAceEx(&list.acl, ACL_REVISION, inherit, FILE_ALL_ACCESS, owner.user.User.Sid) &&
             AddAccessAllowedAceEx(&list.acl, ACL_REVISION, inherit, FILE_ALL_ACCESS, admins) &&
             AddAccessAllowedAceEx(&list.acl, ACL_REVISION, inherit, FILE_ALL_ACCESS, system) &&
             InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) &&
             SetSecurityDescriptorDacl(&sd, TRUE, &list.acl, FALSE) &&
             SetSecurityDescriptorControl(&sd, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
        if (ok) {
            SECURITY_ATTRIBUTES sa = {sizeof sa, &sd, FALSE};
            ok = CreateDirectoryA(path, &sa) != 0;
        }
    }
    // Both pointers start as null, so this also cleans up when only the first allocation
    // succeeded.
    if (admins) FreeSid(admins);
    if (system) FreeSid(system);
    return ok;
}

bool createUniquePrivateFolder(const char* parent, const char* prefix, char* out, int outSize) {
    // Process id and time make a name unlikely to be taken; a taken one (or
    // one somebody made in advance) is simply passed over.
    DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
    // The multiplier is one more than a multiple of four and the increment is odd, so the 32-bit
    // sequence does not repeat within these attempts.
    for (int attempt = 0; attempt < 100; ++attempt, seed = seed * 1664525u + 1013904223u) {
        char digits[9];
        hex8(seed, digits);
        out[0] = '\0';
        // Room for the closing backslash is checked before the folder is made; otherwise a failure
        // could leave one behind.
        if (!append(out, outSize, parent) || !append(out, outSize, prefix) || !append(out, outSize, digits) ||
            outSize - lstrlenA(out) < 2)
            return false;
        if (createPrivateFolder(out)) return append(out, outSize, "\\");
        if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

void removeFolderTree(const char* folder) {
    char path[MAX_PATH];
    path[0] = '\0';
    if (!append(path, sizeof path, folder)) return;
    int n = lstrlenA(path);
    // From here n is the folder's length without its backslash ("C:\\T\\kv\\" gives 7), and path
    // is cut back to it for each entry.
    if (n > 0 && path[n - 1] == '\\') path[--n] = '\0';
    if (!append(path, sizeof path, "\\*")) return;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(path, &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const char* name = found.cFileName;
            // Following "." or ".." would recurse into this folder again or climb into its parent.
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
            path[n] = '\0';
            if (!append(path, sizeof path, "\\") || !append(path, sizeof path, name)) continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeFolderTree(path);
            } else {
                // DeleteFileA refuses a read-only file.
                SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path);
            }
        } while (FindNextFileA(h, &found));
        // Closed before the removal below, because an open search keeps the folder in use.
        FindClose(h);
    }
    path[n] = '\0';
    RemoveDirectoryA(path);
}

}  // namespace kv::win32
