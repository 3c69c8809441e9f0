#!/usr/bin/env bash
# Builds the suite's own installer with the command-line builder:
#   build/packaging/project/KestrovaSuite.psi   the project (every file of the
#                                                install folder, see make-project.py)
#   build/packaging/KestrovaSuite Setup/KestrovaSuite.exe   the single image
# Usage: packaging/build-installer.sh [--arch i686|x86_64] [--out DIR] [--dist DIR] [--silent]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
arch=i686
out="$top/build/packaging"
dist="$top/dist"
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --arch) arch=${2:?}; shift 2 ;;
    --out) out=${2:?}; shift 2 ;;
    --dist) dist=${2:?}; shift 2 ;;
    --silent) extra+=(--silent); shift ;;
    *) echo "usage: $0 [--arch i686|x86_64] [--out DIR] [--dist DIR] [--silent]" >&2; exit 2 ;;
  esac
done

builder="$dist/native/kestrova-build"
install="$dist/$arch"
for need in "$builder" "$install"; do
  if [ ! -e "$need" ]; then
    echo "build-installer: $need not found: run scripts/build.sh first" >&2
    exit 1
  fi
done

project=$(python3 "$top/packaging/make-project.py" "$install" "$out/project" "${extra[@]}")
"$builder" --quiet --install-folder "$install" --output-root "$out" "$project"
echo "suite installer ($arch): $out/KestrovaSuite Setup/KestrovaSuite.exe"
