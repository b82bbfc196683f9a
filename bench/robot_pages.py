#!/usr/bin/env python3
"""Pages for measuring the robot path analysis's memory by hand, served on 127.0.0.1.

    robot_pages.py PORT

Each page is made once, when the server starts:
  /longbase.html  a <base href> of 250,000 bytes, then 4,000 one-byte links (about 294 KB)
  /moved          a 302 to a path of 200,000 bytes, which serves 4,000 relative links
  /hugebase.html  a 2 MiB page: a 1 MB <base href>, then one-byte links to the end (about 95,000)
  /plain.html     a 2 MiB page of 147,217 ordinary links
  /distinct.html  a <base href> of 1 MB, then 2,000 links that differ (each is resolved anew)
  /manydistinct.html  a 2 MiB page: a 1 MB <base href>, then links that all differ (about 79,000)

    /usr/bin/time -v build/tool_robot --tree http://127.0.0.1:PORT/longbase.html >/dev/null

Stop the server with Ctrl-C.
"""
import sys

from hostile_server import read_request, serve_forever

PORT = int(sys.argv[1])
ORIGIN = "http://127.0.0.1:%d" % PORT
LONG_PATH = "/" + "p" * 199998 + "/"
MiB = 1024 * 1024


def long_base_page():
    return ('<base href="%s/%s/">' % (ORIGIN, "b" * (250000 - len(ORIGIN) - 2))).encode() + b"<a href=x>" * 4000


def huge_base_page():
    page = ('<base href="%s/%s/">' % (ORIGIN, "b" * (1000000 - len(ORIGIN) - 2))).encode()
    links = (MiB * 2 - len(page)) // len(b"<a href=x>")
    return page + b"<a href=x>" * links


def plain_page():
    parts, size, i = [], 0, 0
    while i < 147217:
        link = b"<a href=%d>" % i
        parts.append(link)
        size += len(link)
        i += 1
    page = b"".join(parts)
    return page + b" " * max(0, 2 * MiB - len(page))


def distinct_page():
    page = ('<base href="%s/%s/">' % (ORIGIN, "b" * (1000000 - len(ORIGIN) - 2))).encode()
    return page + b"".join(b"<a href=%d>" % i for i in range(2000))


def many_distinct_page():
    page = ('<base href="%s/%s/">' % (ORIGIN, "b" * (1000000 - len(ORIGIN) - 2))).encode()
    parts, size, i = [], len(page), 0
    while size < MiB * 2 - 16:
        link = b"<a href=%d>" % i
        parts.append(link)
        size += len(link)
        i += 1
    return page + b"".join(parts)


PAGES = {
    "/manydistinct.html": many_distinct_page(),
    "/distinct.html": distinct_page(),
    "/longbase.html": long_base_page(),
    LONG_PATH: b"<a href=x>" * 4000,
    "/hugebase.html": huge_base_page(),
    "/plain.html": plain_page(),
}


def serve(conn):
    # By hand: the standard library's server refuses a request line as long as the moved path.
    try:
        request = read_request(conn)
        if request is None:
            return
        target = request.split(b" ", 2)[1].decode("latin-1")
        if target == "/moved":
            conn.sendall(b"HTTP/1.1 302 Found\r\nLocation: " + LONG_PATH.encode() + b"\r\nContent-Length: 0\r\n\r\n")
            return
        body = PAGES.get(target)
        if body is None:
            conn.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
            return
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
    except OSError:
        pass
    finally:
        conn.close()


serve_forever(PORT, serve)
