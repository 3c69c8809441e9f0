#!/usr/bin/env bash
# Builds the example project into a package with the command-line builder:
#   build/example/project/   the project (Demo.psi, Demo.lan, files/)
#   build/example/Demo Setup/  the package
# The Windows install folder dist/<arch> supplies the setup engines and
# unsow.exe; kestrova-build itself is the native one in dist/native.
# Usage: examples/build-example.sh [--arch i686|x86_64] [--out DIR] [--dist DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/package-tools.sh"
kv_package_options build-example "$top/build/example" "$@"
if [ ${#kv_rest[@]} -gt 0 ]; then
  echo "usage: $0 [--arch i686|x86_64] [--out DIR] [--dist DIR]" >&2
  exit 2
fi
kv_package_tools

project=$("$top/examples/demo/make-project.sh" "$out/project" "$arch")
"$builder" --install-folder "$install" --output-root "$out" "$project"
echo "example package ($arch): $out/Demo Setup/"
