#!/usr/bin/env bash
# Installation benchmark, run by hand (not a test): a silent install of a
# large package against a plain copy of the same files, side by side in one
# Wine prefix and one run.
#
#   bench/install_bench.sh [native build] [x86_64 build] [work folder]
#
# It generates a corpus of mixed executable-like and text files (MB megabytes,
# about FILES files, default 150 and 480, spread over eight folders), builds
# a "Silent Install" package of it with the native kestrova-build and the
# x86_64 engines, then times
#   install: the package's setup.exe (hushrun.exe) installing into a folder
#            that does not exist yet (unpacking included), and
#   copy:    `xcopy /e` of the same files, already on drive C:, into a
#            folder that does not exist yet,
# and prints both times and their ratio. Each timing is the best of RUNS
# (default 3) runs on a warm page cache, the two alternating; both include a
# program start under Wine. The installed files are compared with the corpus.
#
# Wine: a prefix of its own below the work folder (scripts/wine-env.sh) on
# display KV_DISPLAY (default 77); it is stopped at the end.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
NATIVE=$(realpath -m "${1:-$ROOT/build/native}")
WIN64=$(realpath -m "${2:-$ROOT/build/x86_64}")
WORK=$(realpath -m "${3:-/tmp/kv-install-bench}")
RUNS=${RUNS:-3}
MB=${MB:-150}
FILES=${FILES:-480}
JOBS=${JOBS:-2}

ninja -C "$NATIVE" -j"$JOBS" kv_cab_bench kestrova-build >/dev/null
ninja -C "$WIN64" -j"$JOBS" hushrun unsow >/dev/null

PREFIX=$WORK/prefix
export KV_WINE_RUN=$PREFIX
"$ROOT/scripts/wine-env.sh" start "$PREFIX" >/dev/null 2>&1
trap '"$ROOT/scripts/wine-env.sh" stop "$PREFIX" >/dev/null 2>&1 || true' EXIT
wine() { "$ROOT/scripts/wine-env.sh" run "$@"; }

# The corpus lies on drive C: so that the copy reads from where the
# installed files go, as a user's copy would; the package is built from it.
CORPUS=$PREFIX/drive_c/kvbench/src
STAMP=$WORK/.corpus-$MB-$FILES
if [ ! -f "$STAMP" ]; then
  rm -rf "$WORK/gen" "$WORK/out" "$WORK"/.corpus-*
  "$NATIVE/bench/kv_cab_bench" gen "$WORK/gen" "$MB" "$FILES"
  touch "$STAMP"
fi
rm -rf "$CORPUS" && mkdir -p "$CORPUS"
i=0
for f in "$WORK"/gen/f*; do
  mkdir -p "$CORPUS/d$((i % 8))"
  cp "$f" "$CORPUS/d$((i % 8))/"
  i=$((i + 1))
done
COUNT=$i
BYTES=$(find "$CORPUS" -type f -printf "%s\n" | awk "{ s += \$1 } END { print s }")

# The project: every file its own [FILES] entry in the Program Files group.
PKG="$WORK/out/bench Setup"
if [ ! -f "$PKG/file1.CAB" ] || [ "$PKG/setup.exe" -ot "$WIN64/setup/hushrun/hushrun.exe" ]; then
  mkdir -p "$WORK/kestrova" "$WORK/out"
  cp "$WIN64/setup/hushrun/hushrun.exe" "$WIN64/companions/unsow/unsow.exe" "$WORK/kestrova/"
  {
    printf '[APPINFO]\n1=Bench App\n2=f0000.dll\n3=1.0\n4=Bench Co\n5=<Program Files>\\Bench Co\\Bench App\\\nLanguage=English\n'
    printf '[Program Files]\n2=Copying program files...\n3=Always Overwrite\n4=No\n'
    printf '[FILES]\n'
    n=0
    for f in "$CORPUS"/d*/f*; do
      rel=${f#"$CORPUS"/}
      printf 'PR%d=%s\nPA%d=%s\nON%d=Program Files\\Bench Co\\Bench App\\%s\\\n' \
        "$n" "${rel#*/}" "$n" "$f" "$n" "${rel//\//\\}"
      n=$((n + 1))
    done
    printf 'TOTAL=%d\n' "$n"
    printf '[SYSTEM]\n1=0\n5=Disabled\n6=Disabled\n7=All Platforms\n'
    printf '[BUILD]\n1=Package\n3=Silent Install\n4=0\n'
  } | sed 's/$/\r/' > "$WORK/bench.psi"
  "$NATIVE/builder/cli/kestrova-build" --install-folder "$WORK/kestrova" --output-root "$WORK/out" \
    "$WORK/bench.psi" >/dev/null 2>"$WORK/build.log" || { cat "$WORK/build.log" >&2; exit 1; }
fi
PKG_WIN="Z:${PKG//\//\\}"
DEST=$PREFIX/drive_c/Program\ Files/Bench\ Co
COPY=$PREFIX/drive_c/kvbench/copy

install_run() {
  rm -rf "$DEST"
  (cd "$PKG" && wine "$PKG_WIN\\setup.exe")
}
copy_run() {
  rm -rf "$COPY"
  wine cmd /c xcopy /e /i /q /y 'C:\kvbench\src' 'C:\kvbench\copy'
}

# wall seconds of one run, or FAILED; what the run printed goes to
# $WORK/last-run.log, shown when it failed
timed() {
  local TIMEFORMAT="%R"
  { time "$@" >"$WORK/last-run.log" 2>&1 || echo FAILED; } 2>&1 | tail -1
}
failed() { echo "install_bench: $1 failed; it printed:" >&2; cat "$WORK/last-run.log" >&2; exit 1; }
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }

cat "$PKG"/file1.CAB "$CORPUS"/d*/f* >/dev/null
copy_run >/dev/null 2>&1  # starts cmd once so that neither side pays for a first start
t_install="" t_copy=""
for _ in $(seq "$RUNS"); do
  t=$(timed install_run); [ "$t" = FAILED ] && failed setup.exe
  t_install=$(min "$t_install" "$t")
  t=$(timed copy_run); [ "$t" = FAILED ] && failed xcopy
  t_copy=$(min "$t_copy" "$t")
done

# The last install must have given back every file of the corpus.
for f in "$CORPUS"/d*/f*; do
  cmp -s "$f" "$DEST/Bench App/${f#"$CORPUS"/}" || { echo "install_bench: installed ${f#"$CORPUS"/} differs" >&2; exit 1; }
  cmp -s "$f" "$COPY/${f#"$CORPUS"/}" || { echo "install_bench: copied ${f#"$CORPUS"/} differs" >&2; exit 1; }
done

printf 'corpus   %d files, %.1f MB (cabinet %.1f MB)\n' "$COUNT" "$(awk -v b="$BYTES" 'BEGIN { print b / 1048576 }')" \
  "$(awk -v b="$(stat -c %s "$PKG/file1.CAB")" 'BEGIN { print b / 1048576 }')"
printf 'install  %6.2f s   (setup.exe, silent, best of %d)\n' "$t_install" "$RUNS"
printf 'copy     %6.2f s   (xcopy /e, best of %d)\n' "$t_copy" "$RUNS"
printf 'install / copy: %.2fx\n' "$(awk -v a="$t_install" -v b="$t_copy" 'BEGIN { print a / b }')"
printf 'load average now: %s (%d cores)\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "$(nproc)"
