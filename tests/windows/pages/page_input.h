// What a user does to a page of this process: chooses a combo box item,
// types a whole text, presses a button. The pages tests share these so that
// every page is driven the same way.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace kv::e2e {

// Selects `item` of combo box `id` and tells the page, as a choice with the
// mouse does.
inline void choose(HWND page, int id, const std::string& item) {
    HWND combo = GetDlgItem(page, id);
    const LRESULT index =
        SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item.c_str()));
    ASSERT_NE(index, CB_ERR) << item;
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

inline void type(HWND page, int id, const std::string& value) { SetDlgItemTextA(page, id, value.c_str()); }

inline void press(HWND page, int id) {
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

}  // namespace kv::e2e
