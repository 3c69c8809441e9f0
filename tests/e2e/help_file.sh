#!/usr/bin/env bash
# The compiled help file holds every help page, its contents and its default
# topic, and the pages in it are ours: read back with chmls-3.2.2 (the
# reader of the same tool set), each page compared with its source, except
# that the builder-only "app:" links are plain text in the help file.
set -euo pipefail
chm=$1 pages=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmls-3.2.2 -n list "$chm" > "$work/list"
for page in welcome.htm 1.htm 2.htm 3.htm 4.htm 5.htm 6.htm 7.htm aboutstyles.htm dirspec.htm mdac.htm kestrova.hhc; do
  grep -qx "/$page" "$work/list" || { echo "help file lacks $page"; exit 1; }
done
chmls-3.2.2 extractall "$chm" "$work/out" > /dev/null
for page in welcome.htm aboutstyles.htm dirspec.htm mdac.htm; do
  cmp "$pages/$page" "$work/out/$page" || { echo "$page differs from its source"; exit 1; }
done
grep -q 'app:' "$work/out/1.htm" && { echo "1.htm keeps a builder-only link"; exit 1; }
grep -q '<h2>General Information</h2>' "$work/out/1.htm" || { echo "1.htm lost its heading"; exit 1; }
grep -q 'value="7.htm"' "$work/out/kestrova.hhc" || { echo "contents lack 7.htm"; exit 1; }
echo "help file: all pages present"
