#!/usr/bin/env python3
"""A loopback update server for the update client's tests.

Usage: update_server.py ROOT LOG
Serves the files below ROOT by GET, answers POST to
/cgi-bin/novalink_cgi.exe: START UPDATE with the bytes of ROOT/answer.txt,
every other action with "OK". Each request is appended to LOG as one line:
method, tab, path, tab, the body in hex. A file named in ROOT/slow.txt is
sent in small pieces with pauses, so a test can cancel it midway; one named
in ROOT/cut.txt is announced whole and sent half before the connection
closes; one named in ROOT/stall.txt is sent half, then nothing more for a
minute. Prints the port on the first line of stdout.
"""
import http.server
import os
import sys
import time
import threading

ROOT, LOG = sys.argv[1], sys.argv[2]
lock = threading.Lock()


def record(method, path, body):
    with lock, open(LOG, "a") as f:
        f.write("%s\t%s\t%s\n" % (method, path, body.hex()))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, data):
        self.send_response(status)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        record("POST", self.path, body)
        if self.path.lower() != "/cgi-bin/novalink_cgi.exe":
            return self.send(404, b"no")
        if body.startswith(b"CGI_AP_Aktion=START UPDATE"):
            try:
                with open(os.path.join(ROOT, "answer.txt"), "rb") as f:
                    return self.send(200, f.read())
            except OSError:
                return self.send(500, b"")
        return self.send(200, b"OK")

    def do_GET(self):
        record("GET", self.path, b"")
        from urllib.parse import unquote
        rel = unquote(self.path.lstrip("/"))
        path = os.path.realpath(os.path.join(ROOT, rel))
        if not path.startswith(os.path.realpath(ROOT) + os.sep) or not os.path.isfile(path):
            return self.send(404, b"missing")
        with open(path, "rb") as f:
            data = f.read()
        def named(marker):
            try:
                with open(os.path.join(ROOT, marker)) as f:
                    return f.read().strip()
            except OSError:
                return ""
        if rel in (named("cut.txt"), named("stall.txt")):
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            try:
                self.wfile.write(data[:len(data) // 2])
                self.wfile.flush()
                if rel == named("stall.txt"):
                    time.sleep(60)
            except OSError:
                pass
            self.close_connection = True
            return
        slow = ""
        try:
            with open(os.path.join(ROOT, "slow.txt")) as f:
                slow = f.read().strip()
        except OSError:
            pass
        if slow and rel == slow:
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            try:
                for at in range(0, len(data), 4096):
                    self.wfile.write(data[at:at + 4096])
                    self.wfile.flush()
                    time.sleep(0.02)
            except OSError:
                pass
            return
        self.send(200, data)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
