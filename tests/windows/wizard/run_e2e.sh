#!/usr/bin/env bash
# Runs a windowed test program under Wine: the display it draws on must be up.
# wine-env.sh starts the display only when it makes the run's prefix, and a
# display may have ended since (another run's clean-up); start it again then.
set -euo pipefail
n=${KV_DISPLAY:-77}
if ! pgrep -f "^Xvfb :$n( |$)" >/dev/null; then
  (Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &)
  for _ in $(seq 50); do
    pgrep -f "^Xvfb :$n( |$)" >/dev/null && [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  sleep 0.5
fi
# Wine may start helpers (the virtual desktop, a folder window) that outlive
# the program and keep its standard output open: a caller reading a pipe would
# wait for them. The output goes through a file instead.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
wine_env="$(cd "$(dirname "$0")/../../.." && pwd)/scripts/wine-env.sh"
set +e
started=$SECONDS
"$wine_env" run "$@" > "$out" 2>&1 < /dev/null
rc=$?
# A test program prints as it goes. A run that failed within seconds without
# a single byte of output did not get to run its tests (seen once in a CI
# run, right after a long test had ended: the start failed within a quarter
# of a second); it says so and starts the program once more. A program that
# printed anything, or ran for longer, is never started again.
if [ $rc -ne 0 ] && [ ! -s "$out" ] && [ $((SECONDS - started)) -le 5 ]; then
  echo "run_e2e: $(basename "$1") ended with exit code $rc after $((SECONDS - started)) s and printed nothing; started once more"
  "$wine_env" run "$@" > "$out" 2>&1 < /dev/null
  rc=$?
fi
set -e
cat "$out"
exit $rc
