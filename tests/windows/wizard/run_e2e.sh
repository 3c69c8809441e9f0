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
set +e
"$(cd "$(dirname "$0")/../../.." && pwd)/scripts/wine-env.sh" run "$@" > "$out" 2>&1 < /dev/null
rc=$?
set -e
cat "$out"
exit $rc
