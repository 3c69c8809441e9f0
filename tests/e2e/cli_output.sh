#!/usr/bin/env bash
# kestrova-build as a CI job sees it: the project written by hand in
# docs/project-file.md built in a non-terminal shell, its output compared line
# by line with an expected file (times and paths masked), each exit code from
# a real failing case, --quiet, --version and --help.
# Usage: cli_output.sh KESTROVA_BUILD WORKDIR
set -uo pipefail
builder=${1:?}
work=${2:?}
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work/install" "$work/out" "$work/hello/bin" "$work/hello/docs"
for f in setup.exe wrenwide.exe wrenlet.exe hushrun.exe unsow.exe; do
  printf 'MZ stand-in for %s\n' "$f" > "$work/install/$f"
done
printf 'MZ hello\n' > "$work/hello/bin/hello.exe"
printf 'Notes for Hello.\r\n' > "$work/hello/docs/notes.txt"
printf 'The license of Hello.\r\n' > "$work/hello/license.txt"
cp "$top/data/languages/english.dat" "$work/hello/Hello.lan"
# The project is the reference's example, byte for byte but for its folder.
project="$work/hello/Hello.psi"
awk '/^## A complete small project/ { on = 1 } on && /^```ini/ { copy = 1; next } copy && /^```/ { exit }
     copy { print }' "$top/docs/project-file.md" | sed "s|/home/me/hello|$work/hello|g" > "$project"
grep -q '^\[FILES\]' "$project" || fail "no example project in docs/project-file.md"

build() {  # output name, arguments...: runs with stdout and stderr to files, not a terminal
  local name=$1; shift
  "$builder" "$@" > "$work/$name.out" 2> "$work/$name.err" < /dev/null
}
mask() {  # file: paths of this run and the time masked
  sed -e "s|$work|<work>|g" -e 's|^\(  seconds:   \)[0-9.]*$|\1<seconds>|' "$1"
}

# --- the build, line by line ---------------------------------------------------------
build ok --install-folder "$work/install" --output-root "$work/out" "$project"
rc=$?
[ $rc -eq 0 ] || fail "the example exited $rc: $(cat "$work/ok.err")"
[ ! -s "$work/ok.err" ] || fail "standard error on a complete build: $(cat "$work/ok.err")"
grep -q $'\r' "$work/ok.out" && fail "carriage returns in a non-terminal log"
pkg="$work/out/Hello Setup"
bytes_in=0
for f in "$work/hello/bin/hello.exe" "$work/hello/docs/notes.txt" "$work/hello/license.txt" "$work/install/unsow.exe"; do
  bytes_in=$((bytes_in + $(stat -c %s "$f")))
done
bytes_out=$(stat -c %s "$pkg/file1.CAB" 2>/dev/null || echo 0)
ratio=$(awk -v o="$bytes_out" -v i="$bytes_in" 'BEGIN { printf "%.1f%%", 100 * o / i }')
sed -e "s|@BYTES_IN@|$bytes_in|" -e "s|@BYTES_OUT@|$bytes_out|" -e "s|@RATIO@|$ratio|" \
  "$here/cli_build.expected" > "$work/ok.expected"
mask "$work/ok.out" > "$work/ok.masked"
diff -u "$work/ok.expected" "$work/ok.masked" >&2 || fail "build output differs from cli_build.expected"
grep -q '^  seconds:   [0-9]*\.[0-9]$' "$work/ok.out" || fail "no seconds in the summary"
listing=$(cd "$pkg" && ls -A | LC_ALL=C sort | tr '\n' ' ')
[ "$listing" = "data.tag file1.CAB language.tag setup.exe " ] || fail "package holds: $listing"
mkdir -p "$work/x" && cabextract -q -d "$work/x" "$pkg/file1.CAB" || fail "cabextract"
names=$(cd "$work/x" && ls -A | LC_ALL=C sort | tr '\n' ' ')
[ "$names" = "hello.exe license.txt notes.txt unsow.exe " ] || fail "cabinet holds: $names"

# --- --quiet: nothing but errors ---------------------------------------------------------
build quiet -q --install-folder "$work/install" --output-root "$work/out" "$project"
rc=$?
[ $rc -eq 0 ] && [ ! -s "$work/quiet.out" ] && [ ! -s "$work/quiet.err" ] ||
  fail "--quiet build: exit $rc, output: $(cat "$work/quiet.out" "$work/quiet.err")"

# --- an error names the project line that caused it ------------------------------------------
mv "$work/hello/docs/notes.txt" "$work/notes.txt"
build missing --install-folder "$work/install" --output-root "$work/out" "$project"
rc=$?
[ $rc -eq 4 ] || fail "missing source: exit $rc, expected 4"
line=$(grep -n '^PA1=' "$project" | cut -d: -f1)
sed -e "s|@LINE@|$line|" "$here/cli_missing_source.expected" > "$work/missing.expected"
mask "$work/missing.err" | diff -u "$work/missing.expected" - >&2 || fail "missing-source errors differ from cli_missing_source.expected"
build missingq -q --install-folder "$work/install" --output-root "$work/out" "$project"
[ ! -s "$work/missingq.out" ] && grep -q 'ERROR: FILE NOT FOUND!' "$work/missingq.err" ||
  fail "--quiet must still print the error"
mv "$work/notes.txt" "$work/hello/docs/notes.txt"

# --- every exit code from a real case ------------------------------------------------------------
# Each case: expected code, a pattern standard error must hold, the arguments.
variant() {  # name, sed expression: a copy of the project with one change
  sed -e "$2" "$project" > "$work/hello/$1.psi"
  cp "$work/hello/Hello.lan" "$work/hello/$1.lan"
  echo "$work/hello/$1.psi"
}
truncate -s 3G "$work/hello/big.bin"   # sparse: nothing is written
long="$work/hello/$(printf 'l%.0s' $(seq 1 120))/$(printf 'm%.0s' $(seq 1 120))"
mkdir -p "$long" && printf 'x' > "$long/long.txt"
big=$(variant Big "s|^PA1=.*|PA1=$work/hello/big.bin|")
longp=$(variant Long "s|^PA1=.*|PA1=$long/long.txt|")
empty=$(variant Empty 's|^TOTAL=2$|TOTAL=0|')
many=$(variant Many 's|^TOTAL=2$|TOTAL=1001|')
cp "$project" "$work/hello/-dash.psi" && cp "$work/hello/Hello.lan" "$work/hello/-dash.lan"
# A folder nobody may create in, even as root.
if [ "$(id -u)" -eq 0 ]; then readonly_root=/proc; else
  readonly_root="$work/readonly"; mkdir -p "$readonly_root"; chmod 555 "$readonly_root"; fi
mkdir -p "$work/noengine" && cp "$work/install/unsow.exe" "$work/noengine/"
ins=(--install-folder "$work/install" --output-root "$work/out")
I="--install-folder \"$work/install\" --output-root \"$work/out\""

while IFS='|' read -r code pattern args; do
  [ -n "$code" ] || continue
  eval "set -- $args"
  build case "$@"
  rc=$?
  [ $rc -eq "$code" ] || fail "kestrova-build $args: exit $rc, expected $code ($(head -c 300 "$work/case.err"))"
  [ -z "$pattern" ] || grep -q -- "$pattern" "$work/case.err" || fail "kestrova-build $args: no '$pattern' on standard error"
done <<EOF
2|no project file|
2|unknown option --fast|--fast "$project"
2|--output-root needs a folder|--output-root
2|one project file only|"$project" "$project"
2|output root not found|--install-folder "$work/install" --output-root "$work/nowhere" "$project"
3|project file .*none.psi: not found|$I "$work/none.psi"
3|is a folder|$I "$work/hello"
3|Nothing to build!|$I "$empty"
3|only support 1000 files|$I "$many"
4|FILE TOO LARGE!|$I "$big"
4|PATH TOO LONG!|$I "$longp"
4|Long.psi:[0-9]*: \[FILES\] PA1|$I "$longp"
5|CANNOT WRITE THE SETUP FOLDER!|--install-folder "$work/install" --output-root "$readonly_root" "$project"
6|setup.exe not found|--install-folder "$work/noengine" --output-root "$work/out" "$project"
0||$I -- "$work/hello/-dash.psi"
EOF
[ -d "$work/out/-dash Setup" ] || fail "'--' did not build the project named -dash.psi"

# --- a build that fails during compression keeps the previous package ---------------------------------------
# The uninstaller is packed last and only the compressor looks for it: the
# build fails after the project's files went into the cabinet.
before=$(cd "$pkg" && find . -type f -exec sha256sum {} + | LC_ALL=C sort)
mkdir -p "$work/nounsow" && cp "$work/install/setup.exe" "$work/nounsow/"
build nounsow --install-folder "$work/nounsow" --output-root "$work/out" "$project"
rc=$?
[ $rc -eq 6 ] || fail "compression failure: exit $rc, expected 6 ($(cat "$work/nounsow.err"))"
grep -q 'Building error, File not found' "$work/nounsow.err" || fail "compression failure: not said on standard error"
after=$(cd "$pkg" && find . -type f -exec sha256sum {} + | LC_ALL=C sort)
[ "$before" = "$after" ] || fail "a failed build changed the previous package"
[ ! -e "$work/out/Hello Setup.kvbuild" ] || fail "a failed build left its staging folder"

# --- interrupted: Ctrl+C between two sources ---------------------------------------------------------
# Twenty sparse 10 MB sources take seconds to compress; the signal comes as
# soon as compression starts, and the build stops before the next source.
files=""
for i in $(seq 0 19); do
  truncate -s 10M "$work/hello/z$i.bin"
  files+="PR$((i + 2))=z$i.bin\nPA$((i + 2))=$work/hello/z$i.bin\nON$((i + 2))=Program Files\\\\Example Company\\\\Hello\\\\z$i.bin\\\\\n"
done
slow=$(variant Slow "s|^TOTAL=2$|TOTAL=22|; s|^ON1=\\(.*\\)$|ON1=\\1\n$files|")
"$builder" "${ins[@]}" "$slow" > "$work/slow.out" 2> "$work/slow.err" < /dev/null &
pid=$!
for _ in $(seq 1 600); do
  grep -q '^Compacting Files' "$work/slow.out" 2>/dev/null && break
  sleep 0.05
done
kill -INT $pid
wait $pid
rc=$?
[ $rc -eq 130 ] || fail "interrupted build: exit $rc, expected 130 ($(cat "$work/slow.err"))"
grep -q 'interrupted' "$work/slow.err" || fail "interrupted build: not said on standard error"
[ -f "$work/out/Hello Setup/file1.CAB" ] && [ ! -e "$work/out/Slow Setup/setup.exe" ] ||
  fail "an interrupted build touched a package"
[ ! -e "$work/out/Slow Setup.kvbuild" ] || fail "an interrupted build left its staging folder"

# --- --version and --help ------------------------------------------------------------------------------------
"$builder" --version > "$work/version.out" 2>&1 || fail "--version exit $?"
grep -Eq '^kestrova-build [0-9]+\.[0-9]+\.[0-9]+$' "$work/version.out" || fail "--version printed: $(cat "$work/version.out")"
"$builder" --help > "$work/help.out" 2> "$work/help.err" || fail "--help exit $?"
[ ! -s "$work/help.err" ] || fail "--help wrote to standard error"
grep -q '^usage: kestrova-build' "$work/help.out" || fail "--help has no usage line"
# The codes --help lists are the codes the manual page lists, and each was
# produced above.
help_codes=$(awk '/^Exit codes:/ { on = 1; next } on && /^  [0-9]+ / { print $1 }' "$work/help.out" | tr '\n' ' ')
[ "$help_codes" = "0 2 3 4 5 6 130 " ] || fail "--help lists the exit codes: $help_codes"
man_codes=$(awk '/^\.SH "EXIT STATUS"/ { on = 1; next } on && /^\.SH/ { exit } on && /^\.IP [0-9]+/ { print $2 }' \
  "$top/docs/kestrova-build.1" | tr '\n' ' ')
[ "$man_codes" = "$help_codes" ] || fail "the manual page lists the exit codes: $man_codes"

if [ $failures -ne 0 ]; then
  echo "cli_output: $failures check(s) failed" >&2
  exit 1
fi
echo "cli_output: all checks passed"
