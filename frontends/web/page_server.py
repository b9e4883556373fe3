#!/usr/bin/env python3
"""Serves the built web page (a folder) on the loopback address.

  page_server.py FOLDER PORT

Each file goes out with the type the page needs whatever the system's
table says (WebAssembly compiles as it arrives only when served as
application/wasm). Where the build wrote a Brotli or gzip copy beside a
file (NAME.br, NAME.gz) and the browser's Accept-Encoding takes that
encoding, the copy goes out instead, with its Content-Encoding; every
answer says that it varies with Accept-Encoding.
"""

import http.server
import os
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".html": "text/html",
}
# The copies, the one preferred first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The encodings an Accept-Encoding header takes (those without q=0)."""
    taken = set()
    for item in (header or "").split(","):
        name, _, params = item.strip().partition(";")
        q = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            taken.add(name.strip().lower())
    return taken


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to NAME/
            path = os.path.join(path, "index.html")
        if os.path.isfile(path):
            taken = accepted_encodings(self.headers.get("Accept-Encoding"))
            for encoding, suffix in ENCODINGS:
                if encoding in taken and os.path.isfile(path + suffix):
                    try:
                        f = open(path + suffix, "rb")
                    except OSError:
                        break
                    self.send_response(200)
                    self.send_header("Content-Type", self.guess_type(path))
                    self.send_header("Content-Encoding", encoding)
                    self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
                    self.end_headers()
                    return f
        return super().send_head()

    def end_headers(self):
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()


def main():
    if len(sys.argv) != 3 or not sys.argv[2].isdigit():
        print("usage: page_server.py FOLDER PORT", file=sys.stderr)
        return 2
    os.chdir(sys.argv[1])
    http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])), Handler).serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
