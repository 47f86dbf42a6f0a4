#!/usr/bin/python3
"""Loopback SMTP peer that misbehaves, for the time bounds of the engine.
Usage: smtp_stumm.py MODE
MODE garbage: answers MAIL FROM with a line that is no SMTP reply, then
keeps silent; MODE data: accepts MAIL and RCPT, then never answers DATA.
Prints the port first and serves connections until it is stopped."""
import socket
import sys
import threading

mode = sys.argv[1]
srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
srv.bind(("127.0.0.1", 0))
srv.listen(4)
print(srv.getsockname()[1], flush=True)


def serve(conn):
    f = conn.makefile("rb")
    conn.sendall(b"220 stumm.test ESMTP\r\n")
    for raw in f:
        line = raw.strip().upper()
        if line.startswith(b"EHLO") or line.startswith(b"HELO"):
            conn.sendall(b"250 stumm.test\r\n")
        elif line.startswith(b"MAIL"):
            if mode == "garbage":
                conn.sendall(b"Hallo Welt, hier spricht kein Mailserver\r\n")
            else:
                conn.sendall(b"250 OK\r\n")
        elif line.startswith(b"RCPT"):
            conn.sendall(b"250 OK\r\n")
        elif line.startswith(b"DATA"):
            pass  # never answered
        elif line.startswith(b"QUIT"):
            conn.sendall(b"221 bye\r\n")
            break
        elif line.startswith(b"NOOP") or line.startswith(b"RSET"):
            conn.sendall(b"250 OK\r\n")
    conn.close()


while True:
    c, _ = srv.accept()
    threading.Thread(target=serve, args=(c,), daemon=True).start()
