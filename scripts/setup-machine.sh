#!/usr/bin/env bash
# Brings a fresh machine of this kind to a state where the suite builds and its
# tests run: Debian packages by name, then a template Wine prefix. Idempotent:
# a second run only checks.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

packages=(
  cmake ninja-build g++ zlib1g-dev googletest
  mingw-w64 g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev
  wine wine64 xvfb xauth xdotool imagemagick
  cabextract gcab osslsigncode openssl clang python3
  fp-utils-3.2.2
)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q "${missing[@]}"
fi

# The template prefix: made once, copied for every test run.
"$here/wine-env.sh" template
