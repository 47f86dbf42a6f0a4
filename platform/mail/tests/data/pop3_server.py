#!/usr/bin/python3
"""Loopback POP3 responder over TLS (from the start) for POP before SMTP.
Usage: pop3_server.py OUTDIR CERT KEY USER PASSWORD. A good log-in appends
"pop-login NAME" to OUTDIR/events. Prints the port first."""
import os
import socket
import ssl
import sys
import threading

out, cert, key, user, password = sys.argv[1:6]
context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)


def serve(conn):
    try:
        with context.wrap_socket(conn, server_side=True) as s:
            f = s.makefile("rwb")
            f.write(b"+OK POP3 ready\r\n")
            f.flush()
            name = None
            logged_in = False
            for line in f:
                cmd = line.decode().rstrip("\r\n")
                verb = cmd.split(" ", 1)[0].upper()
                arg = cmd[len(verb) + 1:]
                if verb == "CAPA":
                    f.write(b"+OK\r\nUSER\r\n.\r\n")
                elif verb == "USER":
                    name = arg
                    f.write(b"+OK\r\n")
                elif verb == "PASS":
                    if name == user and arg == password:
                        logged_in = True
                        with open(os.path.join(out, "events"), "a") as e:
                            e.write("pop-login %s\n" % name)
                        f.write(b"+OK logged in\r\n")
                    else:
                        f.write(b"-ERR wrong password\r\n")
                elif verb == "QUIT":
                    f.write(b"+OK bye\r\n")
                    f.flush()
                    return
                elif logged_in and verb in ("NOOP", "STAT", "LIST"):
                    f.write(b"+OK\r\n.\r\n" if verb == "LIST" else b"+OK\r\n")
                else:
                    f.write(b"-ERR\r\n")
                f.flush()
    except (OSError, ssl.SSLError):
        pass


listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print(listener.getsockname()[1], flush=True)
while True:
    conn, _ = listener.accept()
    threading.Thread(target=serve, args=(conn,), daemon=True).start()
