// How a URL's text goes out on the wire: as written, escaping only what a URL cannot carry.
#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>

// The URL's text as it goes out: every byte as written, but for those a request line cannot
// carry (blanks, control characters, non-ASCII as UTF-8, and " < > \ ^ ` { | }) and a "%"
// that starts no escape, which are percent-encoded. Escapes already written stay as they are;
// the scheme and the authority are left to the URL parser (a host may be an international name).
QByteArray urlWireForm(const QString &text);
// The same for a URL that came as bytes (a server's Location): each byte that must be escaped is
// escaped as it is, so that a byte that is not UTF-8 goes out as sent; UTF-8 goes out as above.
QByteArray urlBytesWireForm(const QByteArray &bytes);

// A URL scheme as written: a letter, then letters, digits, "+", "-" and ".".
bool isUrlScheme(QByteArrayView text);

// The wire form parsed strictly: a tolerant parse would re-encode every escape of a URL that
// holds one bare "%". Invalid when even the wire form cannot be taken apart.
QUrl urlAsWritten(const QString &text);
// A URL already in wire form, parsed the same way. Invalid also when its port is past 65535
// (leading zeros are allowed): QUrl reads a port past 64 bits modulo 2^64 and keeps the rest.
QUrl wireUrl(const QByteArray &wire);

// A reference resolved against an absolute base URL, both in wire form, on the text as written
// (RFC 3986 section 5.2): the reference's parts are taken, paths merged and dot segments
// removed, and nothing else is touched (escapes, their letter case and the case of scheme and
// host stay). The reference's fragment stays; the base's is dropped. A reference that names the
// base's scheme but no host ("http:page2.html") is relative, as RFC 3986 reads it for backward
// compatibility and as browsers do: what follows the scheme is a path, whatever it looks like.
QByteArray resolveWireReference(const QByteArray &base, const QByteArray &reference);
