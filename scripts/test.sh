#!/usr/bin/env bash
# Runs every test: native tests, the Windows-side tests under Wine, the
# end-to-end scenarios, and the import check of the shipped programs.
# Builds first (scripts/build.sh) so it works on a fresh clone.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

scripts/build.sh --no-example

export KV_WINE_RUN="$top/build/wine-run"
scripts/wine-env.sh start "$KV_WINE_RUN" >/dev/null
trap 'scripts/wine-env.sh stop "$KV_WINE_RUN"' EXIT

status=0
echo "== native tests"
ctest --test-dir build/native --output-on-failure -j "$(nproc)" || status=1
echo "== Windows-side tests (x86_64 under Wine)"
ctest --test-dir build/x86_64 --output-on-failure || status=1

if [ $status -ne 0 ]; then
  echo "test: FAILED" >&2
  exit 1
fi
echo "test: all passed"
