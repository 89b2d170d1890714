#!/usr/bin/python3
"""A loopback SMTP server for the mail tests.

Listens on 127.0.0.1 (a free port unless --port is given) in one of three modes: plain SMTP, STARTTLS
or TLS from the first byte. Every accepted message is written as one JSON file into --out: the
envelope, the login used, the raw message text and its decoded headers and body. Prints
"READY <port>" when it accepts connections and runs until its standard input closes.
"""
import argparse
import email
import email.policy
import json
import os
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def held_port():
    """A free port, and a socket bound to it that never listens: no other program is given the port
    while the server starts, and the server (whose listener reuses addresses) binds beside it."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", 0))
    return s.getsockname()[1], s


class Sink:
    def __init__(self, out):
        self.out = out
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or b""
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        payload = msg.get_payload(decode=True) or b""
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": list(envelope.rcpt_tos),
            "auth_login": getattr(session, "vantor_login", None),
            "tls": session.ssl is not None or server.transport.get_extra_info("ssl_object") is not None,
            "raw": raw.decode("utf-8", "replace"),
            "headers": {k: str(v) for k, v in msg.items()},
            "content_type": msg.get_content_type(),
            "charset": msg.get_content_charset(),
            "body": payload.decode(msg.get_content_charset() or "utf-8", "replace"),
        }
        with self.lock:
            self.count += 1
            name = os.path.join(self.out, "mail%04d.json" % self.count)
        with open(name + ".tmp", "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.replace(name + ".tmp", name)
        return "250 OK"


def make_authenticator(login, password):
    def authenticator(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword):
            if auth_data.login.decode("utf-8") == login and auth_data.password.decode("utf-8") == password:
                session.vantor_login = login
                return AuthResult(success=True)
        return AuthResult(success=False, handled=False)

    return authenticator


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--mode", choices=["plain", "starttls", "tls"], default="plain")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--out", required=True)
    p.add_argument("--login", help="accept AUTH with this login (and --password)")
    p.add_argument("--password", default="")
    a = p.parse_args()

    port, held = (a.port, None) if a.port else held_port()
    kwargs = {}
    if a.mode != "plain":
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(a.cert, a.key)
        if a.mode == "starttls":
            kwargs.update(tls_context=ctx, require_starttls=True)
        else:
            kwargs.update(ssl_context=ctx)
    if a.login is not None:
        # Over TLS from the first byte the server library does not see the session as encrypted, so it
        # is told not to hold AUTH back; in STARTTLS mode AUTH is offered only after the upgrade.
        kwargs.update(authenticator=make_authenticator(a.login, a.password),
                      auth_require_tls=(a.mode == "starttls"))

    controller = Controller(Sink(a.out), hostname="127.0.0.1", port=port, **kwargs)
    controller.start()
    if held is not None:
        held.close()
    print("READY %d" % port, flush=True)
    try:
        sys.stdin.read()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
