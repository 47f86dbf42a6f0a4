#!/usr/bin/env python3
"""A Radicale CardDAV server on a free loopback port for the tests.

Usage: radicale_peer.py FOLDER USER:PASSWORD BOOK...
FOLDER receives the configuration, the htpasswd file (plain, test only)
and the storage; each BOOK is "user/collection:Display name" and is made
an address book before the server starts. Prints the port once the server
answers, then runs until it is terminated.
"""
import json
import os
import signal
import socket
import subprocess
import sys
import time


def main():
    folder = os.path.abspath(sys.argv[1])
    with open(os.path.join(folder, "users"), "w") as f:
        f.write(sys.argv[2] + "\n")
    root = os.path.join(folder, "collections", "collection-root")
    for book in sys.argv[3:]:
        path, _, name = book.partition(":")
        target = os.path.join(root, path)
        os.makedirs(target, exist_ok=True)
        with open(os.path.join(target, ".Radicale.props"), "w") as f:
            json.dump({"tag": "VADDRESSBOOK", "D:displayname": name}, f)
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    config = os.path.join(folder, "config")
    with open(config, "w") as f:
        f.write(f"""[server]
hosts = 127.0.0.1:{port}
[auth]
type = htpasswd
htpasswd_filename = {folder}/users
htpasswd_encryption = plain
delay = 0
[storage]
filesystem_folder = {folder}/collections
[rights]
type = owner_only
[web]
type = none
[logging]
level = warning
""")
    child = subprocess.Popen([sys.executable, "-m", "radicale", "--config", config],
                             stdout=subprocess.DEVNULL, stderr=open(os.path.join(folder, "radicale.log"), "w"))

    def stop(*_):
        # The wait below returns once the server is gone; waiting here too
        # would wait for the interrupted wait's lock.
        child.kill()

    signal.signal(signal.SIGTERM, stop)
    for _ in range(500):
        if child.poll() is not None:
            print(0, flush=True)
            return
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            break
        except OSError:
            time.sleep(0.02)
    print(port, flush=True)
    child.wait()
    sys.exit(0)


main()
