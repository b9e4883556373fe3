#!/usr/bin/env python3
"""Asks an X window to close, as a window manager's close button does.

  window_close_request.py WINDOW_ID

Sends the window a WM_DELETE_WINDOW client message over the X protocol
(the display named by DISPLAY, a local server reached through its Unix
socket, without authorisation data). Exits 0 once the server has taken the
request, 1 on failure.
"""

import os
import re
import socket
import struct
import sys


def fail(message):
    print(f"window_close_request: {message}", file=sys.stderr)
    sys.exit(1)


def read_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            fail("the X server closed the connection")
        data += chunk
    return data


def pad4(n):
    return (4 - n % 4) % 4


def connect(display):
    match = re.fullmatch(r"(?:unix)?:(\d+)(?:\.\d+)?", display)
    if not match:
        fail(f"only local displays are supported, not DISPLAY={display!r}")
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect(f"/tmp/.X11-unix/X{match.group(1)}")
    # Connection setup: little-endian, protocol 11.0, no authorisation.
    sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
    status, _reason_len, _major, _minor, extra_words = struct.unpack("<BBHHH", read_exact(sock, 8))
    extra = read_exact(sock, extra_words * 4)
    if status != 1:
        fail(f"the X server refused the connection: {extra.decode(errors='replace').strip()}")
    return sock


def intern_atom(sock, name):
    raw = name.encode()
    request = struct.pack("<BBHHxx", 16, 0, 2 + (len(raw) + pad4(len(raw))) // 4, len(raw))
    sock.sendall(request + raw + b"\0" * pad4(len(raw)))
    reply = read_exact(sock, 32)
    if reply[0] != 1:
        fail(f"InternAtom {name} failed (X error {reply[1]})")
    return struct.unpack_from("<I", reply, 8)[0]


def main():
    if len(sys.argv) != 2:
        fail("usage: window_close_request.py WINDOW_ID")
    window = int(sys.argv[1], 0)
    sock = connect(os.environ.get("DISPLAY", ""))
    protocols = intern_atom(sock, "WM_PROTOCOLS")
    delete = intern_atom(sock, "WM_DELETE_WINDOW")
    # ClientMessage (33), format 32: data[0] is the protocol, data[1] the time.
    event = struct.pack("<BBHII5I", 33, 32, 0, window, protocols, delete, 0, 0, 0, 0)
    sock.sendall(struct.pack("<BBHII", 25, 0, 11, window, 0) + event)  # SendEvent
    # A round trip (InternAtom again) makes sure the SendEvent was processed;
    # an error for it (a bad window) would arrive first.
    sock.sendall(struct.pack("<BBHHxx", 16, 1, 3, 4) + b"ATOM")
    reply = read_exact(sock, 32)
    if reply[0] == 0:
        fail(f"SendEvent to window {window:#x} failed (X error {reply[1]})")
    sock.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
