#!/usr/bin/env python3
"""Loopback peer of the transfer tests. Usage: echo_server.py
GET /size/N answers N bytes of "x"; GET /status/N answers status N with
body "status"; GET /stall sends 10 bytes and then nothing; GET /trickle
sends two bytes a second for a minute; POST echoes the
body with the request line's path in front. Prints the port first."""
import http.server
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, data):
        self.send_response(status)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        if self.path.startswith("/size/"):
            return self.send(200, b"x" * int(self.path[6:]))
        if self.path.startswith("/status/"):
            return self.send(int(self.path[8:]), b"status")
        if self.path == "/trickle":
            # two bytes a second, for a minute: above every low-speed limit
            # of one byte a second, never done in a bounded time
            self.send_response(200)
            self.send_header("Content-Length", "120")
            self.end_headers()
            for _ in range(60):
                self.wfile.write(b"xx")
                self.wfile.flush()
                time.sleep(1)
            return
        if self.path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            time.sleep(30)
            return
        self.send(404, b"")

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        self.send(200, self.path.encode() + b"|" + self.headers.get("Content-Type", "").encode() + b"|" + body)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
