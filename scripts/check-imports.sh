#!/usr/bin/env bash
# Checks that every Windows program under DIR imports only DLLs that come with
# Windows itself: the programs are linked statically, and a stray runtime DLL
# (libstdc++, libwinpthread, zlib1) works under Wine, which carries one, and
# fails on a real machine.
#   check-imports.sh DIR     exit 0 when every .exe is clean, 1 otherwise
set -euo pipefail

dir=${1:?usage: check-imports.sh DIR}
[ -d "$dir" ] || { echo "check-imports: no folder $dir" >&2; exit 1; }

allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comctl32|comdlg32|version|wininet|ws2_32|msvcrt|shlwapi|cabinet|wintrust|crypt32|uuid|winmm|api-ms-win-crt-[a-z0-9-]+)\.dll$'

objdump=
for o in x86_64-w64-mingw32-objdump i686-w64-mingw32-objdump objdump; do
  if command -v "$o" >/dev/null 2>&1; then objdump=$o; break; fi
done
[ -n "$objdump" ] || { echo "check-imports: no objdump found" >&2; exit 1; }

programs=0
failed=0
# CMakeFiles holds the compiler probes of a build folder, and a test's work
# folder the stand-in programs it made: neither is one of our programs.
while IFS= read -r -d '' exe; do
  programs=$((programs + 1))
  if ! dump=$("$objdump" -p "$exe" 2>&1); then
    echo "check-imports: $exe: not a Windows program ($dump)"
    failed=1
    continue
  fi
  format=$(printf '%s\n' "$dump" | sed -n 's/.*file format \(pe[^ ]*\).*/\1/p' | head -n1)
  dlls=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr -d '\r')
  if [ -z "$dlls" ]; then
    echo "check-imports: $exe: no import table found"
    failed=1
    continue
  fi
  bad=()
  while IFS= read -r dll; do
    name=$(printf '%s' "$dll" | tr 'A-Z' 'a-z')
    [[ $name =~ $allowed ]] || bad+=("$dll")
  done <<< "$dlls"
  if [ ${#bad[@]} -gt 0 ]; then
    echo "check-imports: $exe ($format) imports ${bad[*]}"
    failed=1
  else
    echo "ok  $exe ($format): $(printf '%s ' $dlls)"
  fi
done < <(find "$dir" \( -name CMakeFiles -o -name work \) -prune -o -type f -iname '*.exe' -print0 | sort -z)

if [ "$programs" -eq 0 ]; then
  echo "check-imports: no .exe under $dir"
  exit 1
fi
[ "$failed" -eq 0 ] && echo "check-imports: $programs programs import only system DLLs"
exit "$failed"
