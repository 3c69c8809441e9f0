#!/usr/bin/env bash
# kestrova-build.exe under Wine on the example project (its paths as Windows
# paths on Wine's Z: drive): the package folder, its cabinet read back by
# cabextract, the single image, and the defaults that come from the machine
# (install folder = the program's folder, output root = the builder's
# PATHSETUP setting).
#   kestrova_build_wine.sh KESTROVA_BUILD_EXE WORKDIR
# Needs KV_WINE_RUN (the Wine prefix of this test run).
set -uo pipefail
exe=${1:?} work=${2:?}
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
wine_env=$top/scripts/wine-env.sh
settings='HKLM\Software\Corvantis\Corvantis Kestrova'

win() { printf 'Z:%s' "${1//\//\\}"; }
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check_same() { cmp -s "$1" "$2" || fail "$1 differs from $2"; }

rm -rf "$work"
mkdir -p "$work/install" "$work/out" "$work/regroot"
"$top/examples/demo/make-project.sh" "$work/project" x86_64 > /dev/null || { echo "FAIL: make-project" >&2; exit 1; }
files="$work/project/files"
project="$work/project/Demo.psi"
# The generated project names host paths; the Windows program reads them on Z:.
zfiles=$(win "$files")
sed -i -e "s|$files\([^\r]*\)|${zfiles//\\/\\\\}\1|" -e '/^[^=]*=Z:/ s|/|\\|g' "$project"
grep -q '^PA0=Z:\\.*\\files\\demo.exe' "$project" || fail "project paths not converted"
for f in wrenwide.exe wrenlet.exe hushrun.exe unsow.exe; do
  printf 'MZ stand-in for %s\n' "$f" > "$work/install/$f"
done
# setup.exe is started by the single image's stub, which removes its folder
# once setup.exe ends: a real program that copies the files beside it to
# %TEMP%\kvbuild-seen\ and ends.
cat > "$work/seen.c" <<'EOF'
#include <windows.h>
int main(void) {
    char self[MAX_PATH], seen[MAX_PATH], from[2 * MAX_PATH], to[2 * MAX_PATH];
    GetModuleFileNameA(NULL, self, MAX_PATH);
    *strrchr(self, '\\') = 0;
    GetTempPathA(MAX_PATH, seen);
    lstrcatA(seen, "kvbuild-seen");
    CreateDirectoryA(seen, NULL);
    wsprintfA(from, "%s\\*", self);
    WIN32_FIND_DATAA f;
    HANDLE h = FindFirstFileA(from, &f);
    if (h == INVALID_HANDLE_VALUE) return 1;
    do {
        if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        wsprintfA(from, "%s\\%s", self, f.cFileName);
        wsprintfA(to, "%s\\%s", seen, f.cFileName);
        CopyFileA(from, to, FALSE);
    } while (FindNextFileA(h, &f));
    FindClose(h);
    return 0;
}
EOF
x86_64-w64-mingw32-gcc -s -o "$work/install/setup.exe" "$work/seen.c" || fail "stand-in setup.exe"

run() { "$wine_env" run "$(win "$1")" "${@:2}"; }

# --- explicit folders ---------------------------------------------------------------
run "$exe" --install-folder "$(win "$work/install")" --output-root "$(win "$work/out")" \
  "$(win "$project")" > "$work/stdout.txt" 2> "$work/stderr.txt" || fail "kestrova-build.exe failed: $(cat "$work/stderr.txt")"
pkg="$work/out/Demo Setup"
listing=$(cd "$pkg" && ls -A | LC_ALL=C sort | tr '\n' ' ')
[ "$listing" = "autorun.inf data.tag file1.CAB language.tag setup.bmp setup.exe " ] || fail "package holds: $listing"
check_same "$pkg/data.tag" "$project"
check_same "$pkg/language.tag" "$work/project/Demo.lan"
check_same "$pkg/setup.bmp" "$files/splash.bmp"
check_same "$pkg/setup.exe" "$work/install/setup.exe"
cabextract -q -t "$pkg/file1.CAB" > /dev/null 2>&1 || fail "cabextract -t"
mkdir -p "$work/x"
cabextract -q -d "$work/x" "$pkg/file1.CAB" || fail "cabextract"
for pair in demo.exe:demo.exe manual.txt:docs/manual.txt colors.dat:data/colors.dat \
            kvdemo.dll:kvdemo.dll license.txt:license.txt welcome.bmp:welcome.bmp; do
  check_same "$work/x/${pair%%:*}" "$files/${pair#*:}"
done
check_same "$work/x/unsow.exe" "$work/install/unsow.exe"
grep -q 'Package: Z:.*\\Demo Setup\\' "$work/stdout.txt" || fail "no Package line"

# --- a CI log: plain lines, an exit code per failure, the project line named ---------------
grep -q $'^Compacting Files...\r$' "$work/stdout.txt" || fail "no 'Compacting Files...' line of its own"
[ "$(grep -c $'\r.' "$work/stdout.txt")" -eq 0 ] || fail "carriage returns inside a line of the log"
grep -q '^Package: ' "$work/stdout.txt" && grep -q '^  cabinets:  1' "$work/stdout.txt" || fail "no summary"
run "$exe" --version > "$work/version.txt" 2>&1 || fail "--version"
grep -Eq '^kestrova-build [0-9]+\.[0-9]+\.[0-9]+' "$work/version.txt" || fail "--version printed: $(cat "$work/version.txt")"
sed 's/^\(PA3=.*\)cities.csv/\1none.csv/' "$project" > "$work/project/Missing.psi"
cp "$work/project/Demo.lan" "$work/project/Missing.lan"
run "$exe" --install-folder "$(win "$work/install")" --output-root "$(win "$work/out")" \
  "$(win "$work/project/Missing.psi")" > /dev/null 2> "$work/stderr4.txt"
rc=$?
[ $rc -eq 4 ] || fail "missing source: exit $rc, expected 4"
line=$(grep -n '^PA3=' "$work/project/Missing.psi" | cut -d: -f1)
grep -q "Missing.psi:$line: \[FILES\] PA3" "$work/stderr4.txt" || fail "the error does not name line $line: $(cat "$work/stderr4.txt")"
run "$exe" --install-folder "$(win "$work/install")" --output-root "$(win "$work/out")" \
  "$(win "$work/project/None.psi")" > /dev/null 2>&1
rc=$?
[ $rc -eq 3 ] || fail "missing project: exit $rc, expected 3"

# --- single image -------------------------------------------------------------------
sed 's/^1=Package/1=Single Image/' "$project" > "$work/project/Single.psi"
cp "$work/project/Demo.lan" "$work/project/Single.lan"
run "$exe" --install-folder "$(win "$work/install")" --output-root "$(win "$work/out")" \
  "$(win "$work/project/Single.psi")" > /dev/null 2> "$work/stderr2.txt" || fail "single image build failed"
img="$work/out/Single Setup/Single.exe"
listing=$(cd "$work/out/Single Setup" && ls -A | LC_ALL=C sort | tr '\n' ' ')
[ "$listing" = "Single.exe autorun.inf " ] || fail "single image package holds: $listing"
[ "$(head -c 2 "$img")" = "MZ" ] || fail "the image does not start with the stub"
[ "$(tail -c 10 "$img")" = '!KVEL_SFX!' ] || fail "the image does not end with the marker"
# The stub unpacks it into a private folder of its own, starts setup.exe from
# there and waits for it; the stand-in setup.exe copied what it found.
find "$KV_WINE_RUN/drive_c/users" -maxdepth 5 -type d -name kvbuild-seen -exec rm -rf {} + 2>/dev/null
run "$img" > /dev/null 2>&1 || fail "the single image did not run"
unpacked=$(find "$KV_WINE_RUN/drive_c/users" -maxdepth 5 -type d -name kvbuild-seen | head -n 1)
if [ -z "$unpacked" ]; then
  fail "setup.exe did not run from the image's folder"
else
  listing=$(cd "$unpacked" && ls -A | LC_ALL=C sort | tr '\n' ' ')
  [ "$listing" = "autorun.inf data.tag file1.CAB language.tag setup.bmp setup.exe " ] ||
    fail "the image unpacked: $listing"
  check_same "$unpacked/data.tag" "$work/project/Single.psi"
  check_same "$unpacked/setup.exe" "$work/install/setup.exe"
  mkdir -p "$work/xu"
  cabextract -q -d "$work/xu" "$unpacked/file1.CAB" || fail "cabextract of the unpacked cabinet"
  check_same "$work/xu/colors.dat" "$files/data/colors.dat"
fi

# --- defaults from the machine ----------------------------------------------------------
cp "$exe" "$work/install/kestrova-build.exe"
"$wine_env" run reg add "$settings" /v PATHSETUP /d "$(win "$work/regroot")" /f > /dev/null 2>&1 || fail "reg add"
(cd "$work" && run "$work/install/kestrova-build.exe" "$(win "$project")") > /dev/null 2> "$work/stderr3.txt" ||
  fail "defaults build failed: $(cat "$work/stderr3.txt")"
"$wine_env" run reg delete "$settings" /v PATHSETUP /f > /dev/null 2>&1
check_same "$work/regroot/Demo Setup/setup.exe" "$work/install/setup.exe"
check_same "$work/regroot/Demo Setup/data.tag" "$project"

if [ $failures -ne 0 ]; then
  echo "kestrova_build_wine: $failures check(s) failed" >&2
  exit 1
fi
echo "kestrova_build_wine: all checks passed"
