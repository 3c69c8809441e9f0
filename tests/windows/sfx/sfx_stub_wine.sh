#!/usr/bin/env bash
# The real stub under Wine: images made by our component, unpacked into a new
# private folder of the stub's own, setup.exe started and waited for there,
# the folder removed.
#   sfx_stub_wine.sh plain|signed|bare TOOL STUB FAKE_SETUP WORKDIR
# Needs KV_WINE_RUN (the Wine prefix of this test run).
set -euo pipefail
mode=$1 tool=$2 stub=$3 fake_setup=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)
wine_env=$here/../../../scripts/wine-env.sh

win() { printf 'Z:%s' "${1//\//\\}"; }
tool() { "$wine_env" run "$(win "$tool")" "$@"; }

rm -rf "$work"
mkdir -p "$work/first" "$work/second"
cp "$fake_setup" "$work/first/setup.exe"
cp "$fake_setup" "$work/second/setup.exe"

case "$mode" in
  plain)
    printf 'first version' > "$work/first/data.tag"
    printf 'only in the first image' > "$work/first/only1.txt"
    : > "$work/first/empty.txt"
    head -c 100000 /dev/urandom > "$work/first/file1.CAB"
    tool make "$(win "$work/one.exe")" "$(win "$stub")" \
      "$(win "$work/first/setup.exe")" "$(win "$work/first/data.tag")" \
      "$(win "$work/first/only1.txt")" "$(win "$work/first/empty.txt")" "$(win "$work/first/file1.CAB")"
    tool run "$(win "$work/one.exe")" "$(win "$work/first/setup.exe")" "$(win "$work/first/data.tag")" \
      "$(win "$work/first/only1.txt")" "$(win "$work/first/empty.txt")" "$(win "$work/first/file1.CAB")"
    # A second image gets a folder of its own: nothing of the first is there.
    printf 'second' > "$work/second/data.tag"
    tool make "$(win "$work/two.exe")" "$(win "$stub")" \
      "$(win "$work/second/setup.exe")" "$(win "$work/second/data.tag")"
    tool run "$(win "$work/two.exe")" "$(win "$work/second/setup.exe")" "$(win "$work/second/data.tag")"
    tool unseen only1.txt
    ;;
  signed)
    printf '[APPINFO]\r\n' > "$work/first/data.tag"
    tool make "$(win "$work/app.exe")" "$(win "$stub")" \
      "$(win "$work/first/setup.exe")" "$(win "$work/first/data.tag")"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" \
      -days 2 -subj /CN=kestrova-test >/dev/null 2>&1
    osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -h sha256 \
      -in "$work/app.exe" -out "$work/signed.exe" >/dev/null
    osslsigncode verify -CAfile "$work/cert.pem" -in "$work/signed.exe" >/dev/null
    [ "$(stat -c %s "$work/signed.exe")" -gt "$(stat -c %s "$work/app.exe")" ]
    tool run "$(win "$work/signed.exe")" "$(win "$work/first/setup.exe")" "$(win "$work/first/data.tag")"
    ;;
  bare)
    tool run-bare "$(win "$stub")"
    ;;
  *) echo "usage: $0 plain|signed|bare TOOL STUB FAKE_SETUP WORKDIR" >&2; exit 2 ;;
esac
echo "sfx_stub_wine $mode: passed"
