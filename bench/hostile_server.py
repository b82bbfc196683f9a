#!/usr/bin/env python3
"""A hostile HTTP server on 127.0.0.1 for timing and memory checks by hand.

    hostile_server.py PORT MODE

MODE: endless (200, no length, body without end), chunked (200, chunked body without end),
status (a status line of 10 MiB), header (a header line without end), cookies (/c1 redirects to
/c2 and on to /c6, which answers 200; each of the six answers sets 11,000 cookies of its own),
cookies-challenge (as cookies, but each hop first answers a request without credentials with a
Basic challenge that sets 11,000 cookies more).
Each connection gets its own thread; stop the server with Ctrl-C.
"""
import socket
import sys
import threading

BLOCK = b"x" * 65536


COOKIES_PER_ANSWER = 11000
HOPS = 6


def cookie_answer(request, challenge):
    target = request.split(b" ", 2)[1]
    hop = int(target[2:]) if target[:2] == b"/c" and target[2:].isdigit() else 1
    authorized = b"\r\nauthorization:" in request.lower()
    if challenge and not authorized:
        head = b"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"bench\"\r\n"
        tag = b"u"
    elif hop < HOPS:
        head = b"HTTP/1.1 302 Found\r\nLocation: /c%d\r\n" % (hop + 1)
        tag = b"_"
    else:
        head = b"HTTP/1.1 200 OK\r\n"
        tag = b"_"
    cookies = b"".join(b"Set-Cookie: %d%s%x=1\r\n" % (hop, tag, i) for i in range(COOKIES_PER_ANSWER))
    return head + cookies + b"Content-Length: 0\r\nConnection: close\r\n\r\n"


def read_request(conn):
    """The request's head, or None when the connection closed before it ended."""
    request = b""
    while b"\r\n\r\n" not in request:
        data = conn.recv(65536)
        if not data:
            return None
        request += data
    return request


def serve_forever(port, serve, *args):
    """Accepts connections on 127.0.0.1:port, each served by serve(conn, *args) in a thread."""
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(16)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn,) + args, daemon=True).start()


def serve(conn, mode):
    try:
        request = read_request(conn)
        if request is None:
            return
        if mode in ("cookies", "cookies-challenge"):
            conn.sendall(cookie_answer(request, mode == "cookies-challenge"))
        elif mode == "endless":
            conn.sendall(b"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")
            while True:
                conn.sendall(BLOCK)
        elif mode == "chunked":
            conn.sendall(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
            piece = b"%x\r\n" % len(BLOCK) + BLOCK + b"\r\n"
            while True:
                conn.sendall(piece)
        elif mode == "status":
            conn.sendall(b"HTTP/1.1 200 " + b"r" * (10 * 1024 * 1024) + b"\r\nContent-Length: 0\r\n\r\n")
        elif mode == "header":
            conn.sendall(b"HTTP/1.1 200 OK\r\nX-Filler: ")
            while True:
                conn.sendall(BLOCK)
    except OSError:
        pass
    finally:
        conn.close()


def main():
    serve_forever(int(sys.argv[1]), serve, sys.argv[2])


if __name__ == "__main__":
    main()
