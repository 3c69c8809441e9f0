#!/usr/bin/env bash
# A local web server for the Windows-side download tests: http_server.py
# (python's static file server with slow transfers and a request log) on
# 127.0.0.1 and a free port, serving DIR/www.
#   http_server.sh start DIR   start it; the port is written to DIR/port
#   http_server.sh stop DIR    stop the server that start left in DIR/pid
set -euo pipefail
dir=$2
case "$1" in
  start)
    if [ -f "$dir/pid" ]; then kill "$(cat "$dir/pid")" 2>/dev/null || true; fi
    rm -rf "$dir"
    mkdir -p "$dir/www"
    # The kernel hands out a free port; the server takes it a moment later.
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    # Started through Popen so that it keeps no descriptor of ctest's open:
    # ctest would wait for the server otherwise.
    python3 - "$port" "$dir" "$(dirname "$0")/http_server.py" <<'PY' >"$dir/pid"
import subprocess, sys
port, d, server = sys.argv[1], sys.argv[2], sys.argv[3]
log = open(d + "/server.log", "wb")
p = subprocess.Popen([sys.executable, server, port, d], stdin=subprocess.DEVNULL, stdout=log,
                     stderr=log, close_fds=True, start_new_session=True)
print(p.pid)
PY
    for _ in $(seq 100); do
      if python3 -c "import socket,sys; socket.create_connection(('127.0.0.1',$port),0.2)" 2>/dev/null; then
        echo "$port" >"$dir/port"
        echo "http server on 127.0.0.1:$port, pid $(cat "$dir/pid")"
        exit 0
      fi
      sleep 0.1
    done
    echo "http server did not start" >&2
    cat "$dir/server.log" >&2
    exit 1
    ;;
  stop)
    if [ -f "$dir/pid" ]; then kill "$(cat "$dir/pid")" 2>/dev/null || true; rm -f "$dir/pid"; fi
    ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
