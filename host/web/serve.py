#!/usr/bin/env python3
"""Serves a folder (the web build's site), and nothing outside it, as a plain
static host would, on 127.0.0.1 unless --host names another address, and
prints its URL on standard output (how to stop it on standard error). Port 0,
the default, takes a free one."""
import argparse
import functools
import http.server
import socket
import sys

WILDCARDS = ("0.0.0.0", "::")


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass  # the URL is all this prints


def server_class(host, port):
    """The server for the address family of host (an IPv4 or IPv6 address or a name)."""
    family = socket.getaddrinfo(host, port, type=socket.SOCK_STREAM)[0][0]
    return type("SiteServer", (http.server.ThreadingHTTPServer,), {"address_family": family})


def url(host, port):
    shown = socket.gethostname() if host in WILDCARDS else host
    return f"http://[{shown}]:{port}/" if ":" in shown else f"http://{shown}:{port}/"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--host", default="127.0.0.1")
    args = parser.parse_args()
    handler = functools.partial(SiteHandler, directory=args.folder)
    try:
        server = server_class(args.host, args.port)((args.host, args.port), handler)
    except (OSError, socket.gaierror) as e:
        sys.exit(f"serve.py: {args.host} port {args.port}: {e.strerror}")
    print(url(args.host, server.server_address[1]), flush=True)
    print(f"serving only {args.folder}; Ctrl-C stops it", file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
