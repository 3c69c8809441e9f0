#!/usr/bin/env bash
# Builds the example project into a package with the command-line builder:
#   build/example/project/   the project (Demo.psi, Demo.lan, files/)
#   build/example/Demo Setup/  the package
# The Windows install folder dist/<arch> supplies the setup engines and
# unsow.exe; kestrova-build itself is the native one in dist/native.
# Usage: examples/build-example.sh [--arch i686|x86_64] [--out DIR] [--dist DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
arch=i686
out="$top/build/example"
dist="$top/dist"
while [ $# -gt 0 ]; do
  case "$1" in
    --arch) arch=${2:?}; shift 2 ;;
    --out) out=${2:?}; shift 2 ;;
    --dist) dist=${2:?}; shift 2 ;;
    *) echo "usage: $0 [--arch i686|x86_64] [--out DIR] [--dist DIR]" >&2; exit 2 ;;
  esac
done

builder="$dist/native/kestrova-build"
install="$dist/$arch"
for need in "$builder" "$install"; do
  if [ ! -e "$need" ]; then
    echo "build-example: $need not found: run scripts/build.sh first" >&2
    exit 1
  fi
done

project=$("$top/examples/demo/make-project.sh" "$out/project" "$arch")
"$builder" --install-folder "$install" --output-root "$out" "$project"
echo "example package ($arch): $out/Demo Setup/"
