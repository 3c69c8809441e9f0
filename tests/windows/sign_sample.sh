#!/usr/bin/env bash
# Signs a copy of a program with a throw-away self-signed certificate, for the
# test that a signature which chains to no trusted root is not accepted.
#   sign_sample.sh IN.exe OUT.exe
set -euo pipefail
in=$1 out=$2
work=$(dirname "$out")/sign-work
rm -rf "$work" && mkdir -p "$work"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Kestrova Test Signer" \
  -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1
rm -f "$out"
osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -h sha256 -in "$in" -out "$out" >/dev/null
rm -rf "$work"
