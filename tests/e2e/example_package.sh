#!/usr/bin/env bash
# End to end: the real kestrova-build binary builds the example project into a
# package; the package folder is checked file by file, the cabinets with
# cabextract (an independent reader), and the failure paths by exit status
# and message.
# Usage: example_package.sh KESTROVA_BUILD WORKDIR
set -uo pipefail
builder=${1:?}
work=${2:?}
top=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check_same() {  # file, expected file
  cmp -s "$1" "$2" || fail "$1 differs from $2"
}

rm -rf "$work"
mkdir -p "$work/install" "$work/out"
project=$("$top/examples/demo/make-project.sh" "$work/project" i686) || { echo "FAIL: make-project" >&2; exit 1; }
files="$work/project/files"

# An install folder of our own: the engines and the uninstaller are stand-ins,
# the test is about what the build does with them.
for f in setup.exe wrenwide.exe wrenlet.exe hushrun.exe unsow.exe; do
  printf 'MZ stand-in for %s\n' "$f" > "$work/install/$f"
done

# --- the example builds -------------------------------------------------------
"$builder" --install-folder "$work/install" --output-root "$work/out" "$project" \
  > "$work/stdout.txt" 2> "$work/stderr.txt"
rc=$?
[ $rc -eq 0 ] || { cat "$work/stderr.txt" >&2; fail "kestrova-build exited $rc"; }
pkg="$work/out/Demo Setup"
grep -q "^Package: $pkg/\$" "$work/stdout.txt" || fail "no 'Package:' line naming $pkg/"
[ ! -s "$work/stderr.txt" ] || { cat "$work/stderr.txt" >&2; fail "warnings on a complete project"; }

listing=$(cd "$pkg" && ls -A | LC_ALL=C sort | tr '\n' ' ')
[ "$listing" = "autorun.inf data.tag file1.CAB language.tag setup.bmp setup.exe " ] ||
  fail "package folder holds: $listing"
check_same "$pkg/data.tag" "$project"
check_same "$pkg/language.tag" "$work/project/Demo.lan"
check_same "$pkg/setup.bmp" "$files/splash.bmp"
check_same "$pkg/setup.exe" "$work/install/setup.exe"
printf '[Autorun]\r\nOPEN=setup.exe\r\n' > "$work/autorun.expected"
check_same "$pkg/autorun.inf" "$work/autorun.expected"

cabextract -q -t "$pkg/file1.CAB" > "$work/cabtest.txt" 2>&1 || { cat "$work/cabtest.txt" >&2; fail "cabextract -t"; }
mkdir -p "$work/x"
cabextract -q -d "$work/x" "$pkg/file1.CAB" || fail "cabextract"
names=$(cd "$work/x" && ls -A | LC_ALL=C sort | tr '\n' ' ')
[ "$names" = "changes.txt cities.csv colors.dat demo.exe kvdemo.dll license.txt manual.txt readme.txt unsow.exe welcome.bmp " ] ||
  fail "cabinet holds: $names"
for pair in demo.exe:demo.exe manual.txt:docs/manual.txt changes.txt:docs/changes.txt \
            cities.csv:data/cities.csv colors.dat:data/colors.dat kvdemo.dll:kvdemo.dll \
            license.txt:license.txt readme.txt:readme.txt welcome.bmp:welcome.bmp; do
  check_same "$work/x/${pair%%:*}" "$files/${pair#*:}"
done
check_same "$work/x/unsow.exe" "$work/install/unsow.exe"

# --- Custom media: a split set that cabextract joins ------------------------------
# The same project with a 2.5 MB file that does not compress, on 1 MB disks.
head -c 2500000 /dev/urandom > "$files/data/noise.bin"
sed -e 's/^TOTAL=6\r$/TOTAL=7\r/' -e 's/^1=Package\r$/1=Custom\r/' -e 's/^2=\r$/2=1\r/' \
    -e "s|^ON5=\\(.*\\)\r\$|ON5=\\1\r\nPR6=noise.bin\r\nPA6=$files/data/noise.bin\r\nON6=Program Files\\\\Data\\\\noise.bin\\\\\r|" \
    "$project" > "$work/project/Split.psi"
cp "$work/project/Demo.lan" "$work/project/Split.lan"
"$builder" --install-folder "$work/install" --output-root "$work/out" "$work/project/Split.psi" \
  > "$work/stdout5.txt" 2> "$work/stderr5.txt" || fail "split build: $(cat "$work/stderr5.txt")"
split="$work/out/Split Setup"
listing=$(cd "$split" && ls -A | LC_ALL=C sort | tr '\n' ' ')
[ "$listing" = "autorun.inf data.tag language.tag multi1.CAB multi2.CAB multi3.CAB setup.bmp setup.exe " ] ||
  fail "split package holds: $listing"
for c in "$split"/multi*.CAB; do
  [ "$(stat -c %s "$c")" -le 1000000 ] || fail "$c is larger than the 1 MB disk"
done
cabextract -q -t "$split/multi1.CAB" > /dev/null 2>&1 || fail "cabextract -t on the split set"
mkdir -p "$work/xs" "$work/xi"
cabextract -q -d "$work/xs" "$split/multi1.CAB" || fail "cabextract of the split set"
[ "$(ls -A "$work/xs")" = "ice1.cab" ] || fail "the split set does not carry ice1.cab alone"
cabextract -q -d "$work/xi" "$work/xs/ice1.cab" || fail "cabextract of ice1.cab"
check_same "$work/xi/noise.bin" "$files/data/noise.bin"
check_same "$work/xi/colors.dat" "$files/data/colors.dat"
[ "$(ls -A "$work/xi" | wc -l)" -eq 11 ] || fail "ice1.cab holds $(ls -A "$work/xi" | wc -l) files"

# --- a missing engine is named; a package without it could not install, so the ----
# --- build ends with exit 6 and the previous package stays as it was ----------------
kept=$(cd "$pkg" && find . -type f -exec md5sum {} + | LC_ALL=C sort)
rm "$work/install/setup.exe"
"$builder" --install-folder "$work/install" --output-root "$work/out" "$project" \
  > "$work/stdout2.txt" 2> "$work/stderr2.txt"
rc=$?
[ $rc -eq 6 ] || fail "missing engine: exit $rc, expected 6"
grep -q "error: .*/install/setup.exe not found" "$work/stderr2.txt" || fail "no error naming setup.exe"
grep -q "THE PACKAGE WOULD BE INCOMPLETE!" "$work/stderr2.txt" || fail "missing engine: the build did not end"
[ "$(cd "$pkg" && find . -type f -exec md5sum {} + | LC_ALL=C sort)" = "$kept" ] ||
  fail "a build without its engine changed the previous package"

# --- a missing source ends the build with the build's own message -----------------
before=$(cd "$pkg" && ls -A && cat data.tag | md5sum)
rm "$files/docs/changes.txt"
"$builder" --install-folder "$work/install" --output-root "$work/out" "$project" \
  > "$work/stdout3.txt" 2> "$work/stderr3.txt"
rc=$?
[ $rc -ne 0 ] || fail "missing source: exit 0"
grep -q "ERROR: FILE NOT FOUND!" "$work/stderr3.txt" || fail "no file-not-found message"
grep -q "^Path:$files/docs/changes.txt\$" "$work/stderr3.txt" || fail "message does not name the path"
# The checks come before the package folder is emptied: the previous package stays.
[ "$(cd "$pkg" && ls -A && cat data.tag | md5sum)" = "$before" ] || fail "the stopped build changed the previous package"

# --- usage errors ---------------------------------------------------------------------
"$builder" > /dev/null 2>&1
[ $? -eq 2 ] || fail "no project: expected exit 2"
"$builder" "$work/none.psi" > /dev/null 2> "$work/stderr4.txt"
[ $? -eq 3 ] || fail "missing project: expected exit 3"
grep -q "project file .*none.psi: not found" "$work/stderr4.txt" || fail "missing project not named"

if [ $failures -ne 0 ]; then
  echo "example_package: $failures check(s) failed" >&2
  exit 1
fi
echo "example_package: all checks passed"
