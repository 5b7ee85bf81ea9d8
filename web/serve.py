#!/usr/bin/python3
"""Serves a folder on 127.0.0.1 with the types browsers want for WebAssembly: serve.py DIR PORT."""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream", ".js": "text/javascript"}

    def end_headers(self):
        # A rebuilt page is picked up on reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


def server(folder, port):
    """A threading server for `folder` on 127.0.0.1:`port` (0 picks a free port)."""
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=folder))


if __name__ == "__main__":
    s = server(sys.argv[1], int(sys.argv[2]))
    try:
        s.serve_forever()
    except KeyboardInterrupt:
        pass
