#!/usr/bin/env bash
# Wine for the Windows-side tests: one template prefix per machine (virtual
# desktop keys, fonts), a fresh copy per test run, one Xvfb, one persistent
# wineserver.
#   wine-env.sh template      make the template prefix when it is missing
#   wine-env.sh start DIR     copy the template to DIR, start Xvfb and wineserver
#   wine-env.sh stop DIR      stop the wineserver of that run (the display stays for
#                             the other runs on it)
#   wine-env.sh run CMD...    run a Windows program in the prefix of KV_WINE_RUN
set -euo pipefail

WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
TEMPLATE=${KV_WINE_TEMPLATE:-$HOME/.cache/kestrova/wine-template}
DISPLAY_NUM=${KV_DISPLAY:-77}
# Bits per pixel of a display this script starts (a test of a colour-depth
# requirement runs on a display of its own with fewer).
DISPLAY_DEPTH=${KV_DISPLAY_DEPTH:-24}

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64

make_template() {
  [ -f "$TEMPLATE/.ready" ] && return 0
  rm -rf "$TEMPLATE"
  mkdir -p "$(dirname "$TEMPLATE")"
  export WINEPREFIX=$TEMPLATE
  echo "wine-env: creating template prefix $TEMPLATE"
  "$WINE64" wineboot -i >/dev/null 2>&1 || true
  "$WINESERVER" -w || true
  "$WINE64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  "$WINE64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  "$WINESERVER" -w || true
  mkdir -p "$TEMPLATE/drive_c/windows/Fonts"
  cp -n /usr/share/wine/fonts/*.ttf "$TEMPLATE/drive_c/windows/Fonts/" 2>/dev/null || true
  touch "$TEMPLATE/.ready"
}

# Replaces the calling subshell by a server that holds no descriptor of the
# caller's but the three standard ones, and those on /dev/null: a server
# that holds a pipe of ctest's keeps the test that started it running until
# its timeout. Call it as the whole of a subshell, ( exec_detached CMD... ),
# so that no shell stays behind waiting for the server with those pipes.
exec_detached() {
  for fd in /proc/$BASHPID/fd/*; do
    fd=${fd##*/}
    if [ "$fd" -gt 2 ] 2>/dev/null; then eval "exec $fd>&-"; fi
  done
  exec "$@" </dev/null >/dev/null 2>&1
}

start_run() {
  local dir=$1
  make_template
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  cp -a "$TEMPLATE" "$dir"
  ensure_display
  (WINEPREFIX=$dir exec_detached "$WINESERVER" -p)
  # The first program in a prefix starts Wine's own services, which live as
  # long as the server; start them here, detached from the caller's output,
  # or a test runner would wait for them to close its pipes.
  (WINEPREFIX=$dir DISPLAY=":$DISPLAY_NUM" exec_detached "$WINE64" cmd /c exit) || true
  # So does the first program with a window start the virtual desktop
  # (explorer.exe /desktop), which takes over that program's output.
  (WINEPREFIX=$dir DISPLAY=":$DISPLAY_NUM" exec_detached setsid "$WINE64" explorer.exe /desktop) &
}

# One Xvfb for every run on this display. A dead server can leave its socket
# and lock files behind, so ask the server itself whether it answers.
ensure_display() {
  xdpyinfo -display ":$DISPLAY_NUM" >/dev/null 2>&1 && return 0
  (
    flock 8
    xdpyinfo -display ":$DISPLAY_NUM" >/dev/null 2>&1 && exit 0
    rm -f "/tmp/.X$DISPLAY_NUM-lock" "/tmp/.X11-unix/X$DISPLAY_NUM"
    (exec_detached setsid Xvfb ":$DISPLAY_NUM" -screen 0 "1024x768x$DISPLAY_DEPTH" -nolisten tcp) &
    for _ in $(seq 100); do
      xdpyinfo -display ":$DISPLAY_NUM" >/dev/null 2>&1 && break
      sleep 0.1
    done
  ) 8>"/tmp/kv-xvfb-$DISPLAY_NUM.lock"
}

stop_run() {
  local dir=$1
  WINEPREFIX=$dir "$WINESERVER" -k 2>/dev/null || true
}

case "${1:-}" in
  template) make_template ;;
  start) start_run "$2" ;;
  stop) stop_run "$2" ;;
  run)
    shift
    : "${KV_WINE_RUN:?KV_WINE_RUN names the run prefix}"
    export WINEPREFIX=$KV_WINE_RUN DISPLAY=":$DISPLAY_NUM"
    # The run prefix is made on first use, so a single ctest -R works too.
    mkdir -p "$(dirname "$KV_WINE_RUN")"
    (
      flock 9
      # The wineserver and Xvfb started here live on: they must not keep the
      # lock (every later run would wait for it) nor the caller's output
      # (ctest would wait for the pipe to close).
      [ -f "$KV_WINE_RUN/.ready" ] || start_run "$KV_WINE_RUN" >/dev/null 2>&1 9>&-
    ) 9>"$KV_WINE_RUN.lock"
    ensure_display >/dev/null 2>&1
    exec "$WINE64" "$@"
    ;;
  *) echo "usage: $0 template|start DIR|stop DIR|run CMD..." >&2; exit 2 ;;
esac
