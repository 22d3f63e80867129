#!/usr/bin/python3
"""A loopback FTP server for the upload tests.

Serves one user on 127.0.0.1 on a free port and prints "PORT <n>" once it is
listening. Modes show the failures an uploader must survive:
  normal  - a plain working server
  refuse  - answers every STOR with 552 (storage exceeded)
  stall   - accepts STOR and the data connection, then never reads or replies
  mute    - accepts TCP connections and never says a word (no greeting)
Options add the habits of real servers and links, in any mode but mute:
  --read-limit N    the data channel takes in at most N bytes a second (a weak
                    Wi-Fi link; plain servers only)
  --cut-after N     the first upload's data connection is dropped once N bytes
                    have come in (the link goes away mid-transfer)
  --no-overwrite    STOR and RNTO refuse a name that exists (a write-once drop
                    box); DELE still works
  --refuse-name P   STOR and RNTO refuse, for ever, every name starting with P
With --tls DIR the server demands explicit TLS (AUTH TLS) on control and data
and writes the certificate it uses to DIR/cert.pem for the client to trust.

Run with Debian's /usr/bin/python3, which sees python3-pyftpdlib.
"""

import argparse
import datetime
import logging
import os
import socket
import sys


def write_certificate(folder):
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID
    import ipaddress

    key = ec.generate_private_key(ec.SECP256R1())
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
    now = datetime.datetime.now(datetime.timezone.utc)
    cert = (
        x509.CertificateBuilder()
        .subject_name(name)
        .issuer_name(name)
        .public_key(key.public_key())
        .serial_number(x509.random_serial_number())
        .not_valid_before(now - datetime.timedelta(minutes=5))
        .not_valid_after(now + datetime.timedelta(days=1))
        .add_extension(
            x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]),
            critical=False,
        )
        .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
        .sign(key, hashes.SHA256())
    )
    cert_path = os.path.join(folder, "cert.pem")
    key_path = os.path.join(folder, "key.pem")
    with open(cert_path, "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))
    with open(key_path, "wb") as f:
        f.write(
            key.private_bytes(
                serialization.Encoding.PEM,
                serialization.PrivateFormat.TraditionalOpenSSL,
                serialization.NoEncryption(),
            )
        )
    return cert_path, key_path


def serve_mute():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    held = []
    while True:
        conn, _ = listener.accept()
        held.append(conn)  # keep it open, say nothing


def serve_ftp(args):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler, TLS_FTPHandler
    from pyftpdlib.servers import FTPServer

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    class Handler(TLS_FTPHandler if args.tls else FTPHandler):
        pass

    if args.tls:
        Handler.certfile, Handler.keyfile = write_certificate(args.tls)
        Handler.tls_control_required = True
        Handler.tls_data_required = True

        class EarlyHandshakeDTP(Handler.dtp_handler):
            # curl starts the data connection's TLS handshake as soon as it
            # connects, before it sends STOR; the stock handler takes that
            # early traffic for a hang-up and drops the connection.
            def readable(self):
                if self._ssl_accepting:
                    return True
                return super().readable()

        Handler.dtp_handler = EarlyHandshakeDTP

    Handler.authorizer = authorizer
    Handler.banner = "vestige test server ready"
    # Answer a bad login at once rather than after the default pause.
    Handler.auth_failed_timeout = 0.05

    if args.mode == "refuse":

        def ftp_STOR(self, file, mode="w"):
            self.respond("552 Requested file action aborted: exceeded storage allocation.")

        Handler.ftp_STOR = ftp_STOR
    elif args.mode == "stall":

        class StallingDTP(Handler.dtp_handler):
            def enable_receiving(self, type, cmd):
                super().enable_receiving(type, cmd)
                # Stop watching the socket: the data sits unread and no reply
                # to STOR ever comes.
                self.ioloop.modify(self._fileno, 0)
                self._current_io_events = 0

        Handler.dtp_handler = StallingDTP

    if args.read_limit:

        class Throttled(ThrottledDTPHandler):
            read_limit = args.read_limit

        Handler.dtp_handler = Throttled

    if args.cut_after:
        cut = {"done": False}

        class CuttingDTP(Handler.dtp_handler):
            def handle_read(self):
                super().handle_read()
                if (not cut["done"] and self.receive and not self._closed
                        and self.tot_bytes_received >= args.cut_after):
                    cut["done"] = True
                    self._resp = ("426 Connection dropped; transfer aborted.", logging.info)
                    self.close()

            # The stock handler binds this name to its own handle_read.
            handle_read_event = handle_read

        Handler.dtp_handler = CuttingDTP

    def refused(handler, path):
        name = os.path.basename(path)
        if args.refuse_name and name.startswith(args.refuse_name):
            handler.respond("553 Requested action not taken: %s is not allowed." % name)
            return True
        if args.no_overwrite and handler.fs.lexists(path):
            handler.respond("553 Requested action not taken: %s exists; no overwriting." % name)
            return True
        return False

    if args.refuse_name or args.no_overwrite:
        stock_stor, stock_rnto = Handler.ftp_STOR, Handler.ftp_RNTO

        def ftp_STOR(self, file, mode="w"):
            if refused(self, file):
                return None
            return stock_stor(self, file, mode)

        def ftp_RNTO(self, path):
            if self._rnfr and refused(self, path):
                self._rnfr = None
                return None
            return stock_rnto(self, path)

        Handler.ftp_STOR = ftp_STOR
        Handler.ftp_RNTO = ftp_RNTO

    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=False)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="vestige")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--mode", choices=["normal", "refuse", "stall", "mute"], default="normal")
    parser.add_argument("--tls", metavar="DIR", default="")
    parser.add_argument("--read-limit", type=int, default=0)
    parser.add_argument("--cut-after", type=int, default=0)
    parser.add_argument("--no-overwrite", action="store_true")
    parser.add_argument("--refuse-name", default="")
    args = parser.parse_args()
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    if args.mode == "mute":
        serve_mute()
    else:
        serve_ftp(args)


if __name__ == "__main__":
    main()
