#!/usr/bin/env python3
"""web/serve as a browser meets it: each request of the table below against
a small site with the build's .br and .gz files beside some of its files.

Usage: tests/web/serve.py <web/serve>"""

import gzip
import http.client
import os
import shutil
import subprocess
import sys
import tempfile

BROTLI = shutil.which("brotli")

# (what, method, path, Accept-Encoding (None: no header), status,
#  the codings allowed in reply (None: identity), Content-Type,
#  body: "variant" = the build's file sent as it is, "raw" = decodes to the file)
CASES = [
    ("brotli first", "GET", "/", "gzip, deflate, br", 200, ("br",), "text/html", "variant"),
    ("gzip only", "GET", "/index.html", "gzip, deflate", 200, ("gzip",), "text/html", "variant"),
    ("no header", "GET", "/index.html", None, 200, None, "text/html", "raw"),
    ("identity only", "GET", "/index.html", "identity", 200, None, "text/html", "raw"),
    ("brotli refused", "GET", "/index.html", "br;q=0, gzip", 200, ("gzip",), "text/html", "variant"),
    ("gzip preferred", "GET", "/index.html", "br;q=0.5, gzip", 200, ("gzip",), "text/html", "variant"),
    ("any coding", "GET", "/index.html", "*", 200, ("br",), "text/html", "variant"),
    ("the program", "GET", "/prog.wasm", "gzip, br", 200, ("br",), "application/wasm", "variant"),
    ("the program, head", "HEAD", "/prog.wasm", "gzip", 200, ("gzip",), "application/wasm", "variant"),
    ("no file beside", "GET", "/plain.js", "br, gzip", 200, None, "text/javascript", "raw"),
    ("stale file beside", "GET", "/stale.js", "gzip", 200, None, "text/javascript", "raw"),
    ("picture", "GET", "/icon.png", "br, gzip", 200, None, "image/png", "raw"),
    # A .br beside that leads out of the folder is not sent.
    ("linked .br", "GET", "/leak.js", "br, gzip", 200, None, "text/javascript", "raw"),
    ("link out", "GET", "/link.txt", "gzip", 404, None, None, None),
    ("parent", "GET", "/../outside/secret.txt", "gzip", 404, None, None, None),
    ("quoted parent", "GET", "/%2e%2e/outside/secret.txt", "gzip", 404, None, None, None),
    ("missing", "GET", "/none.js", "br", 404, None, None, None),
]


def precompress(path):
    with open(path, "rb") as f:
        data = f.read()
    with open(path + ".gz", "wb") as f:
        f.write(gzip.compress(data, 9, mtime=0))
    subprocess.run([BROTLI, "-q", "11", "-f", "-o", path + ".br", path], check=True)


def site(root):
    folder = os.path.join(root, "site")
    outside = os.path.join(root, "outside")
    os.makedirs(folder)
    os.makedirs(outside)
    files = {
        "index.html": b"<!DOCTYPE html><title>Quelmira</title>" + b"<p>texto</p>\n" * 300,
        "prog.wasm": b"\0asm\1\0\0\0" + bytes(range(256)) * 400,
        "plain.js": b"console.log('plain');\n" * 200,
        "stale.js": b"console.log('stale');\n" * 200,
        "leak.js": b"console.log('leak');\n" * 200,
        "icon.png": b"\x89PNG\r\n\x1a\n" + bytes(200),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    for name in ("index.html", "prog.wasm", "stale.js"):
        precompress(os.path.join(folder, name))
    # A file changed after the build compressed it.
    gz = os.path.join(folder, "stale.js.gz")
    os.utime(gz, ns=(os.stat(gz).st_mtime_ns - 10**10,) * 2)
    secret = os.path.join(outside, "secret.txt")
    with open(secret, "wb") as f:
        f.write(b"secret\n" * 100)
    precompress(secret)
    os.symlink(secret, os.path.join(folder, "link.txt"))
    os.symlink(secret + ".br", os.path.join(folder, "leak.js.br"))
    return folder, files


def decoded(coding, body):
    if coding == "gzip":
        return gzip.decompress(body)
    if coding == "br":
        return subprocess.run([BROTLI, "-d", "-c"], input=body, capture_output=True, check=True).stdout
    return body


def check(case, address, folder, files):
    what, method, path, accept, status, codings, ctype, body_is = case
    connection = http.client.HTTPConnection(*address)
    connection.putrequest(method, path, skip_accept_encoding=True)
    if accept is not None:
        connection.putheader("Accept-Encoding", accept)
    connection.endheaders()
    reply = connection.getresponse()
    body = reply.read()
    connection.close()
    coding = reply.getheader("Content-Encoding")
    faults = []
    if reply.status != status:
        return ["status %d, not %d" % (reply.status, status)]
    if status != 200:
        return [] if b"secret" not in body else ["the page outside was sent"]
    if not (coding in codings if codings else coding is None):
        faults.append("Content-Encoding %r, not one of %r" % (coding, codings))
    if reply.getheader("Content-Type") != ctype:
        faults.append("Content-Type %r, not %r" % (reply.getheader("Content-Type"), ctype))
    if ctype != "image/png" and reply.getheader("Vary") != "Accept-Encoding":
        faults.append("Vary %r" % reply.getheader("Vary"))
    name = os.path.basename(path) or "index.html"
    if body_is == "variant" and coding:
        with open(os.path.join(folder, name + {"br": ".br", "gzip": ".gz"}[coding]), "rb") as f:
            expected = f.read()
    else:
        expected = None
    length = int(reply.getheader("Content-Length", "-1"))
    if method == "HEAD":
        if body:
            faults.append("a body in reply to HEAD")
        if expected is not None and length != len(expected):
            faults.append("Content-Length %d, not the file's %d" % (length, len(expected)))
        return faults
    if length != len(body):
        faults.append("Content-Length %d for %d bytes" % (length, len(body)))
    if expected is not None and body != expected:
        faults.append("not the build's %s file" % coding)
    if decoded(coding, body) != files[name]:
        faults.append("does not decode to the file")
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    if not BROTLI:
        print("serve: no brotli command (scripts/install-deps web installs it)", file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory() as root:
        folder, files = site(root)
        server = subprocess.Popen([sys.executable, argv[1], folder, "0"], stdout=subprocess.PIPE, text=True)
        try:
            line = server.stdout.readline().strip()
            if not line.startswith("http://127.0.0.1:"):
                print("serve: not on 127.0.0.1 only: %r" % line, file=sys.stderr)
                return 1
            address = ("127.0.0.1", int(line.rstrip("/").rsplit(":", 1)[1]))
            failed = 0
            for case in CASES:
                faults = check(case, address, folder, files)
                print("%s %s %s (%s)%s" % ("ok  " if not faults else "FAIL", case[1], case[2], case[0],
                                           "".join("\n     " + f for f in faults)))
                failed += bool(faults)
        finally:
            server.terminate()
            server.wait()
    print("serve: %d of %d cases failed" % (failed, len(CASES)) if failed else "serve: all cases passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
