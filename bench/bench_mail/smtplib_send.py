#!/usr/bin/python3
"""The peer of the mail bench: sends COUNT mails with FILE attached to the
SMTP server on 127.0.0.1:PORT over one connection with smtplib, and prints
the microseconds the sending took.
Usage: smtplib_send.py PORT FILE COUNT"""
import os
import smtplib
import sys
import time
from email.message import EmailMessage

port, path, count = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
data = open(path, "rb").read()
start = time.perf_counter()
with smtplib.SMTP("127.0.0.1", port) as s:
    for i in range(count):
        m = EmailMessage()
        m["From"] = "buero@bau.test"
        m["To"] = "empfaenger%d@kunde.test" % i
        m["Subject"] = "Bauzeitplan für März"
        m.set_content("Anbei Ihr Brief.")
        m.add_attachment(data, maintype="application", subtype="octet-stream", filename=os.path.basename(path))
        s.send_message(m)
print(int((time.perf_counter() - start) * 1e6))
