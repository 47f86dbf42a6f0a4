#!/usr/bin/env python3
"""A small CardDAV address book on a free loopback port that takes vCard 4.0
only, for the tests of the version a client writes.

Usage: carddav4_peer.py FOLDER
The book is /book/; it announces text/vcard 4.0 as its only address data,
keeps each PUT body as FOLDER/<name>, honours If-None-Match: * and If-Match,
and answers PROPFIND (depth 0 and 1) and GET. Prints the port once it
listens, then runs until it is terminated.
"""
import hashlib
import http.server
import os
import signal
import sys
from xml.sax.saxutils import escape

BOOK = "/book/"


def etag_of(body):
    return '"' + hashlib.sha1(body).hexdigest() + '"'


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def body(self):
        return self.rfile.read(int(self.headers.get("Content-Length", "0")))

    def card_path(self):
        """The file of a card URL in the book; None for anything else."""
        if not self.path.startswith(BOOK):
            return None
        name = self.path[len(BOOK):]
        if not name or "/" in name or name.startswith("."):
            return None
        return os.path.join(self.server.folder, name)

    def do_PROPFIND(self):
        self.body()
        depth = self.headers.get("Depth", "0")
        responses = []
        if self.path == BOOK:
            responses.append(
                "<d:response><d:href>%s</d:href><d:propstat><d:prop>"
                "<d:resourcetype><d:collection/><c:addressbook/></d:resourcetype>"
                "<d:displayname>Kontakte 4</d:displayname>"
                "<c:supported-address-data>"
                '<c:address-data-type content-type="text/vcard" version="4.0"/>'
                "</c:supported-address-data>"
                "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>" % BOOK)
            names = sorted(os.listdir(self.server.folder)) if depth == "1" else []
        else:
            path = self.card_path()
            if not path or not os.path.exists(path):
                self.answer(404)
                return
            names = [os.path.basename(path)]
        for name in names:
            with open(os.path.join(self.server.folder, name), "rb") as f:
                tag = etag_of(f.read())
            responses.append(
                "<d:response><d:href>%s</d:href><d:propstat><d:prop>"
                "<d:getetag>%s</d:getetag><d:resourcetype/>"
                "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
                % (BOOK + name, escape(tag)))
        xml = ('<?xml version="1.0" encoding="utf-8"?>\n'
               '<d:multistatus xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:carddav">'
               + "".join(responses) + "</d:multistatus>\n")
        self.answer(207, xml.encode("utf-8"), [("Content-Type", "application/xml; charset=utf-8")])

    def do_GET(self):
        path = self.card_path()
        if not path or not os.path.exists(path):
            self.answer(404)
            return
        with open(path, "rb") as f:
            card = f.read()
        self.answer(200, card, [("Content-Type", "text/vcard; charset=utf-8"), ("ETag", etag_of(card))])

    def do_PUT(self):
        card = self.body()
        path = self.card_path()
        if not path:
            self.answer(403)
            return
        exists = os.path.exists(path)
        if self.headers.get("If-None-Match") == "*" and exists:
            self.answer(412)
            return
        if "If-Match" in self.headers:
            if not exists:
                self.answer(412)
                return
            with open(path, "rb") as f:
                if etag_of(f.read()) != self.headers["If-Match"]:
                    self.answer(412)
                    return
        if not card.startswith(b"BEGIN:VCARD\r\n") or b"\r\nVERSION:4.0\r\n" not in card:
            self.answer(415)
            return
        with open(path, "wb") as f:
            f.write(card)
        self.answer(204 if exists else 201, b"", [("ETag", etag_of(card))])


def main():
    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    server.folder = os.path.abspath(sys.argv[1])
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(server.server_address[1], flush=True)
    server.serve_forever()


main()
