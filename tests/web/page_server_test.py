#!/usr/bin/env python3
"""frontends/web/page_server.py: which copy of a file goes out for which
Accept-Encoding, with which headers.

A folder holds files whose Brotli and gzip copies have bodies of their own
(so that the test can tell which was sent); the server runs in a thread on
a port of the system's choosing, and each case asks for one file.

  page_server_test.py
"""

import http.client
import os
import sys
import tempfile
import threading
import http.server

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "..", "..", "frontends", "web", "page_server.py")

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(SERVER))
import page_server  # noqa: E402  (found beside the page, not installed)

FILES = {
    "index.html": b"<p>page</p>",
    "index.html.br": b"BR index",
    "index.html.gz": b"GZ index",
    "a.js": b"plain js",
    "a.js.br": b"BR js",
    "a.js.gz": b"GZ js",
    "b.wasm": b"plain wasm",
    "b.wasm.gz": b"GZ wasm",
    "c.png": b"png bytes",
}

# (what, path, Accept-Encoding or None, body, Content-Encoding or None, type)
CASES = [
    ("both taken: Brotli", "/a.js", "gzip, deflate, br", b"BR js", "br", "text/javascript"),
    ("gzip alone", "/a.js", "gzip", b"GZ js", "gzip", "text/javascript"),
    ("Brotli refused with q=0", "/a.js", "br;q=0, gzip", b"GZ js", "gzip", "text/javascript"),
    ("upper case and weights", "/a.js", "GZIP;q=0.5, BR;q=0.8", b"BR js", "br", "text/javascript"),
    ("nothing taken", "/a.js", None, b"plain js", None, "text/javascript"),
    ("identity only", "/a.js", "identity", b"plain js", None, "text/javascript"),
    ("no Brotli copy: gzip", "/b.wasm", "br, gzip", b"GZ wasm", "gzip", "application/wasm"),
    ("no copy at all", "/c.png", "br, gzip", b"png bytes", None, "image/png"),
    ("the folder's page", "/", "br", b"BR index", "br", "text/html"),
    ("a copy asked for by name", "/a.js.br", None, b"BR js", None, None),
]


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, body in FILES.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(body)

        class Handler(page_server.Handler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def log_message(self, *args):
                pass

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            for what, path, accept, body, encoding, kind in CASES:
                conn = http.client.HTTPConnection("127.0.0.1", server.server_address[1], timeout=10)
                headers = {} if accept is None else {"Accept-Encoding": accept}
                conn.request("GET", path, headers=headers)
                res = conn.getresponse()
                got = res.read()
                problems = []
                if res.status != 200:
                    problems.append(f"status {res.status}")
                if got != body:
                    problems.append(f"body {got!r}, expected {body!r}")
                if res.getheader("Content-Encoding") != encoding:
                    problems.append(f"Content-Encoding {res.getheader('Content-Encoding')}, expected {encoding}")
                if kind is not None and not (res.getheader("Content-Type") or "").startswith(kind):
                    problems.append(f"Content-Type {res.getheader('Content-Type')}, expected {kind}")
                if res.getheader("Content-Length") != str(len(body)):
                    problems.append(f"Content-Length {res.getheader('Content-Length')}")
                if res.getheader("Vary") != "Accept-Encoding":
                    problems.append(f"Vary {res.getheader('Vary')}")
                conn.close()
                print(("FAIL " if problems else "ok   ") + what + ("".join("; " + p for p in problems)))
                failures += bool(problems)
        finally:
            server.shutdown()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
