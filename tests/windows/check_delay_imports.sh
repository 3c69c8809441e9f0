#!/usr/bin/env bash
# The setup engines must not import VERSION or WININET the usual way: the
# loader would look for them in the engine's own folder (a download folder)
# before the system folder. WININET is delay-loaded instead and loaded by
# full path from the system folder (cmake/delay_load.cmake); VERSION is not
# needed at all. COMCTL32 comes from
# the side-by-side store that the engines' manifests name.
#   check_delay_imports.sh OBJDUMP ENGINE.exe...
set -euo pipefail
objdump=${1:?objdump}; shift
failed=0
for exe in "$@"; do
  dump=$("$objdump" -p "$exe")
  imports=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
  if printf '%s' "$imports" | grep -Eq '(^| )(version|wininet)\.dll'; then
    echo "check_delay_imports: $exe imports directly: $imports"
    failed=1
  else
    echo "check_delay_imports: $exe: $imports"
  fi
done
exit $failed
