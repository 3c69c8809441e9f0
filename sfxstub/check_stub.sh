#!/usr/bin/env bash
# Checks a built stub: at most MAX bytes, and imports from kernel32, advapi32
# (the private folder's access list) and shell32 only: no run-time DLL,
# nothing beyond what the stub calls, and only DLLs the system always loads
# from its own folder.
#   check_stub.sh STUB.exe OBJDUMP MAX
set -euo pipefail
exe=${1:?stub}; objdump=${2:?objdump}; max=${3:?max bytes}
[ -f "$exe" ] || { echo "check_stub: no stub at $exe"; exit 1; }
size=$(stat -c %s "$exe")
dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
echo "check_stub: $exe: $size bytes, imports: $dlls"
[ "$size" -le "$max" ] || { echo "check_stub: larger than $max bytes"; exit 1; }
[ "$dlls" = "advapi32.dll kernel32.dll shell32.dll " ] || { echo "check_stub: unexpected imports"; exit 1; }
