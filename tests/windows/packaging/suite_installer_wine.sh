#!/usr/bin/env bash
# The suite's own installer under Wine: the x86_64 build installed into a
# folder as scripts/build.sh lays out dist/, packaging/make-project.py on it
# in the silent style, kestrova-build.exe makes the single image, the image
# installs the suite, and then: the settings key holds PATH (the application
# key the engine writes is the builder's settings key), the install folder
# holds the programs, the suite's data.tag and the stock files, the program
# group holds the builder's shortcut, and the installed builder starts.
#   suite_installer_wine.sh BUILD_DIR WORKDIR
# Needs KV_WINE_RUN (the Wine prefix of this test run) and KV_DISPLAY.
set -uo pipefail
build=${1:?} work=${2:?}
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
wine_env=$top/scripts/wine-env.sh
settings='HKLM\Software\Corvantis\Corvantis Kestrova'
target="$KV_WINE_RUN/drive_c/Program Files/Corvantis/Corvantis Kestrova"
group="$KV_WINE_RUN/drive_c/users/${USER:-$(id -un)}/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Corvantis Kestrova"

win() { printf 'Z:%s' "${1//\//\\}"; }
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check_same() { cmp -s "$1" "$2" || fail "$1 differs from $2"; }
run() { "$wine_env" run "$(win "$1")" "${@:2}"; }
# Polls a command every 0.2 s until it succeeds or `seconds` have passed.
wait_for() {
  local seconds=$1; shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
}
reg_path() { "$wine_env" run reg query "$settings" /v PATH 2>/dev/null | tr -d '\r' | sed -n 's/^ *PATH *REG_SZ *//p'; }

rm -rf "$work"
mkdir -p "$work/out"
cmake --install "$build" --prefix "$work/dist" > /dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }
dist="$work/dist"
project=$(python3 "$top/packaging/make-project.py" "$dist" "$work/project" --windows-paths --silent) ||
  { echo "FAIL: make-project.py" >&2; exit 1; }

run "$dist/kestrova-build.exe" --quiet --install-folder "$(win "$dist")" --output-root "$(win "$work/out")" \
  "$(win "$project")" > "$work/build.txt" 2>&1 || fail "kestrova-build.exe failed: $(cat "$work/build.txt")"
image="$work/out/KestrovaSuite Setup/KestrovaSuite.exe"
[ -f "$image" ] || { echo "FAIL: no single image" >&2; exit 1; }

# A machine without the suite.
"$wine_env" run reg delete "$settings" /f > /dev/null 2>&1
rm -rf "$target" "$group"

# The stub unpacks into a new folder of its own, starts setup.exe (here
# hushrun.exe) from there, waits for it and removes the folder: an earlier
# run leaves nothing there to clear.
(cd "$work/out/KestrovaSuite Setup" && run "$image") > /dev/null 2>&1 || fail "the image did not run"
wait_for 90 test -f "$target/data.tag" || fail "nothing installed into $target"
wait_for 30 test -n "$(reg_path)" || fail "no PATH in the settings key"
[ "$(reg_path)" = 'C:\Program Files\Corvantis\Corvantis Kestrova' ] || fail "PATH is '$(reg_path)'"

for f in kestrova.exe setup.exe wrenlet.exe wrenwide.exe hushrun.exe unsow.exe KestrovaMM.exe feedback.exe \
         freshet.exe kestrova-build.exe languages/english.dat languages/portugues.dat html/welcome.htm; do
  check_same "$target/$f" "$dist/$f"
done
check_same "$target/data.tag" "$project"
grep -q '^ADDRESS=' "$target/data.tag" || fail "the suite's data.tag has no feedback address"
[ -f "$group/Kestrova.lnk" ] || fail "no program group shortcut for the builder: $(ls "$group" 2>&1)"
if [ -f "$dist/glimwright.exe" ]; then
  [ -f "$group/Glimwright Welcome Designer.lnk" ] || fail "no program group shortcut for the designer: $(ls "$group" 2>&1)"
fi

# The installed builder starts from its folder and finds it through PATH:
# its first window (the first-run welcome or the project chooser) comes up
# without a complaint.
# Windows inside Wine's desktop are not X windows: a small program of ours
# looks from inside for the builder's first window (the first-run welcome,
# with its "Start Kestrova" button) and prints the texts of its controls.
cat > "$work/window.c" <<'C'
#include <windows.h>
#include <stdio.h>
#include <string.h>
static HWND found;
static BOOL CALLBACK child(HWND h, LPARAM p) {
    char text[512] = "";
    DWORD_PTR r = 0;
    (void)p;
    /* Another process's control tells its text only when asked by message. */
    SendMessageTimeoutA(h, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, &r);
    if (text[0]) printf("%.200s\n", text);
    return TRUE;
}
static BOOL CALLBACK look(HWND h, LPARAM p) {
    (void)p;
    HWND b = FindWindowExA(h, NULL, "Button", "Start Kestrova");
    if (IsWindowVisible(h) && b) { found = h; return FALSE; }
    return TRUE;
}
/* What is on the screen instead, so that a failure says what came up. */
static BOOL CALLBACK list(HWND h, LPARAM p) {
    char title[256] = "", cls[64] = "";
    DWORD pid = 0;
    (void)p;
    if (!IsWindowVisible(h)) return TRUE;
    GetWindowTextA(h, title, sizeof title);
    GetClassNameA(h, cls, sizeof cls);
    GetWindowThreadProcessId(h, &pid);
    printf("visible window: \"%s\" class %s process %lu\n", title, cls, (unsigned long)pid);
    EnumChildWindows(h, child, 0);
    return TRUE;
}
int main(void) {
    for (int i = 0; i < 300 && !found; ++i) { EnumWindows(look, 0); if (!found) Sleep(200); }
    if (!found) { EnumWindows(list, 0); return 1; }
    Sleep(1000);  /* the page is read after the window opens */
    EnumChildWindows(found, child, 0);
    return 0;
}
C
x86_64-w64-mingw32-gcc -s -o "$work/window.exe" "$work/window.c" || fail "window finder"
"$wine_env" run "C:\\Program Files\\Corvantis\\Corvantis Kestrova\\kestrova.exe" > "$work/builder.txt" 2>&1 &
builder=$!
if ! run "$work/window.exe" > "$work/window.txt" 2>/dev/null; then
  kill -0 "$builder" 2>/dev/null && state="still running" || state="ended"
  fail "the installed builder showed no window ($state); on screen: $(cat "$work/window.txt"); its output: $(tail -20 "$work/builder.txt")"
  "$wine_env" run reg query "$settings" >&2 2>/dev/null
fi
grep -q 'Start Kestrova' "$work/window.txt" || fail "no first-run window of the installed builder"
# With PATH read, the welcome page comes from the install folder.
! grep -q 'could not be read' "$work/window.txt" || fail "the builder did not find its pages: $(cat "$work/window.txt")"
"$wine_env" run taskkill /F /IM kestrova.exe > /dev/null 2>&1
wait "$builder" 2>/dev/null

"$wine_env" run reg delete "$settings" /f > /dev/null 2>&1
if [ $failures -ne 0 ]; then
  echo "suite_installer_wine: $failures check(s) failed" >&2
  exit 1
fi
echo "suite_installer_wine: all checks passed"
