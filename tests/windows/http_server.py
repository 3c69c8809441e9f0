#!/usr/bin/env python3
"""The web server of the Windows-side download tests: python's static file
server on 127.0.0.1, with two additions the tests need.

- /slow/<ms>/<path> serves <path> in pieces of 2048 bytes, <ms> milliseconds
  apart, so that a transfer lasts long enough for progress to be shown.
- /hang/<ms>/<path> answers for <path> only after <ms> milliseconds.
- /cut/<n>/<path> announces the whole length of <path> but sends its first
  <n> bytes only and closes the connection: a transfer cut short.
- Every request is appended to DIR/requests.log as one line:
  <seconds since the epoch> <method> <path> <status> <user agent>

    http_server.py PORT DIR      serves DIR/www
"""
import functools
import http.server
import os
import sys
import threading
import time

PIECE = 2048


class Handler(http.server.SimpleHTTPRequestHandler):
    log_lock = threading.Lock()
    log_path = None

    def log_request(self, code="-", size="-"):
        agent = self.headers.get("User-Agent", "") if self.headers else ""
        line = "%.3f %s %s %s %s\n" % (time.time(), self.command, self.path, code, agent)
        with Handler.log_lock, open(Handler.log_path, "a") as f:
            f.write(line)

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        parts = self.path.split("/", 3)
        if len(parts) == 4 and parts[1] == "slow" and parts[2].isdigit():
            self.send_slowly(int(parts[2]) / 1000.0, "/" + parts[3])
            return
        if len(parts) == 4 and parts[1] == "cut" and parts[2].isdigit():
            self.send_cut(int(parts[2]), "/" + parts[3])
            return
        if len(parts) == 4 and parts[1] == "hang" and parts[2].isdigit():
            time.sleep(int(parts[2]) / 1000.0)
            self.path = "/" + parts[3]
        super().do_GET()

    def send_slowly(self, pause, path):
        local = self.translate_path(path)
        if not os.path.isfile(local):
            self.send_error(404)
            return
        with open(local, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            for at in range(0, len(body), PIECE):
                if at:
                    time.sleep(pause)
                self.wfile.write(body[at:at + PIECE])
                self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass


    def send_cut(self, count, path):
        local = self.translate_path(path)
        if not os.path.isfile(local):
            self.send_error(404)
            return
        with open(local, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        try:
            self.wfile.write(body[:count])
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    Handler.log_path = os.path.join(folder, "requests.log")
    handler = functools.partial(Handler, directory=os.path.join(folder, "www"))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.daemon_threads = True
    server.serve_forever()


if __name__ == "__main__":
    main()
