#!/usr/bin/env python3
"""Serves the browser build (build/web) over HTTP on 127.0.0.1, compressed with gzip when the
browser accepts it, with the WebAssembly MIME type the browser needs to compile while downloading.

Usage: serve.py FOLDER [--host 127.0.0.1] [--port 8080]   (port 0: any free port)
Prints the address as its first line of output.
"""
import argparse
import functools
import gzip
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".png": "image/png",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    cache = {}  # path -> (mtime, gzip bytes)

    def end_headers(self):
        # a rebuilt game is always picked up
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    @classmethod
    def compressed(cls, path):
        mtime = os.path.getmtime(path)
        hit = cls.cache.get(path)
        if not hit or hit[0] != mtime:
            with open(path, "rb") as f:
                hit = (mtime, gzip.compress(f.read(), compresslevel=9, mtime=0))
            cls.cache[path] = hit
        return hit[1]

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        if ext not in TYPES or not os.path.isfile(path) or "gzip" not in self.headers.get("Accept-Encoding", ""):
            return super().send_head()
        body = self.compressed(path)
        self.send_response(200)
        self.send_header("Content-Type", TYPES[ext])
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return _Bytes(body)

    def log_message(self, format, *args):
        if os.environ.get("CD_SERVE_QUIET") != "1":
            super().log_message(format, *args)


class _Bytes:
    def __init__(self, data):
        self.data = data

    def read(self, *_):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("folder")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.folder, "index.html")):
        sys.exit(f"error: {a.folder} holds no index.html; build it first with scripts/web build")
    folder = os.path.abspath(a.folder)  # by name, so a rebuilt folder is served too
    # compressed once before the first visit, so it is not the first visit that waits for it
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.splitext(name)[1] in TYPES and os.path.isfile(path):
            Handler.compressed(path)
    server = http.server.ThreadingHTTPServer((a.host, a.port), functools.partial(Handler, directory=folder))
    host, port = server.server_address[:2]
    print(f"Culprit Dash is served at http://{host}:{port}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
