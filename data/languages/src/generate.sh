#!/bin/sh
# Regenerates the stock language files from their UTF-8 sources: each file in
# its language's Windows code page, with CRLF line ends as the profile
# functions write them. The .dat files are committed; run this after editing a
# source and commit both.
set -eu
src=$(cd "$(dirname "$0")" && pwd)
out=$(dirname "$src")

for pair in english:CP1252 portugues:CP1252 german:CP1252 french:CP1252 \
            italian:CP1252 spanish:CP1252 danish:CP1252 \
            estonian:CP1257 polish:CP1250; do
    name=${pair%%:*}
    cp=${pair#*:}
    # iconv fails on a character the code page lacks, which is what we want.
    iconv -f UTF-8 -t "$cp" "$src/$name.utf8.txt" | sed 's/$/\r/' > "$out/$name.dat.tmp"
    mv "$out/$name.dat.tmp" "$out/$name.dat"
done
