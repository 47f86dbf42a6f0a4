#!/usr/bin/python3
"""Prints a stored mail as Python's email package reads it: From, To,
decoded Subject, then per leaf part its type, file name (decoded) and the
payload as hex."""
import email
import email.policy
import sys

msg = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=email.policy.default)
print("From:", msg["From"])
print("To:", msg["To"])
print("Subject:", msg["Subject"])
print("Headers:", ",".join(msg.keys()))
for part in msg.walk():
    if part.is_multipart():
        continue
    name = part.get_filename() or ""
    print("Part:", part.get_content_type(), part.get_content_charset() or "", name,
          part.get_payload(decode=True).hex())
