#!/usr/bin/python3
"""Loopback SMTP peer of the mail tests, on aiosmtpd.
Usage: smtp_server.py MODE OUTDIR [CERT KEY] [USER PASSWORD]
MODE: plain (no TLS; log-on offered without TLS too), starttls, tls
(TLS from the start). Each accepted mail is stored as OUTDIR/N.eml with
OUTDIR/N.meta ("tls=0|1 login=NAME from=... to=..."), and "mail" is
appended to OUTDIR/events. Senders starting "refused" and recipients
starting "nobody" are refused. Prints the port first."""
import asyncio
import logging
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

mode, out = sys.argv[1], sys.argv[2]
cert = key = user = password = None
rest = sys.argv[3:]
if mode != "plain":
    cert, key, rest = rest[0], rest[1], rest[2:]
if rest:
    user, password = rest[0], rest[1]


class Handler:
    async def handle_MAIL(self, server, session, envelope, address, options):
        if address.startswith("refused"):
            return "550 sender refused"
        envelope.mail_from = address
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        if address.startswith("nobody"):
            return "550 no such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        # numbered on from the mails already in the folder, so that
        # servers started one after another share it
        count = 1 + sum(1 for n in os.listdir(out) if n.endswith(".eml"))
        base = os.path.join(out, str(count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        tls = server.transport.get_extra_info("ssl_object") is not None
        login = session.auth_data.login.decode() if session.auth_data else ""
        with open(base + ".meta", "w") as f:
            f.write("tls=%d login=%s from=%s to=%s" % (tls, login, envelope.mail_from, ",".join(envelope.rcpt_tos)))
        with open(os.path.join(out, "events"), "a") as f:
            f.write("mail\n")
        return "250 Message accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user and auth_data.password.decode() == password
    return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)


def main():
    logging.disable(logging.CRITICAL)  # session tracebacks of refused handshakes are expected
    context = None
    if cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)
    kwargs = {}
    if user:
        kwargs["authenticator"] = authenticator
        kwargs["auth_require_tls"] = mode != "plain"
    factory = lambda: SMTP(Handler(), hostname="mail.test", tls_context=context if mode == "starttls" else None, **kwargs)
    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0, ssl=context if mode == "tls" else None))
    print(server.sockets[0].getsockname()[1], flush=True)
    loop.run_forever()


main()
