#!/usr/bin/env python3
"""A hostile HTTP server on 127.0.0.1 for timing and memory checks by hand.

    hostile_server.py PORT MODE

MODE: endless (200, no length, body without end), chunked (200, chunked body without end),
status (a status line of 10 MiB), header (a header line without end).
Each connection gets its own thread; stop the server with Ctrl-C.
"""
import socket
import sys
import threading

BLOCK = b"x" * 65536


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
        if read_request(conn) is None:
            return
        if mode == "endless":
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
