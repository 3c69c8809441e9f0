#!/usr/bin/env bash
# Builds the suite's own installer with the command-line builder:
#   build/packaging/project/KestrovaSuite.psi   the project (every file of the
#                                                install folder, see make-project.py)
#   build/packaging/KestrovaSuite Setup/KestrovaSuite.exe   the single image
# Usage: packaging/build-installer.sh [--arch i686|x86_64] [--out DIR] [--dist DIR] [--silent]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/package-tools.sh"
kv_package_options build-installer "$top/build/packaging" "$@"
extra=()
for arg in ${kv_rest[@]+"${kv_rest[@]}"}; do
  case "$arg" in
    --silent) extra+=(--silent) ;;
    *) echo "usage: $0 [--arch i686|x86_64] [--out DIR] [--dist DIR] [--silent]" >&2; exit 2 ;;
  esac
done
kv_package_tools

project=$(python3 "$top/packaging/make-project.py" "$install" "$out/project" "${extra[@]}")
"$builder" --quiet --install-folder "$install" --output-root "$out" "$project"
echo "suite installer ($arch): $out/KestrovaSuite Setup/KestrovaSuite.exe"
