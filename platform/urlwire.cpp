// How a URL's text goes out on the wire: as written, escaping only what a URL cannot carry.
#include "urlwire.h"

#include <algorithm>
#include <cctype>
#include <cstring>

QByteArray urlWireForm(const QString &text) { return urlBytesWireForm(text.toUtf8()); }

QByteArray urlBytesWireForm(const QByteArray &bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    // Escaping starts with the path.
    qsizetype start = 0;
    const qsizetype schemeEnd = bytes.indexOf("://");
    if (schemeEnd > 0 && isUrlScheme(QByteArrayView(bytes).first(schemeEnd)))
        start = schemeEnd + 3;
    else if (bytes.startsWith("//"))
        start = 2;
    if (start > 0)
        while (start < bytes.size() && !std::strchr("/?#", bytes.at(start)))
            ++start;
    QByteArray out = bytes.left(start);
    out.reserve(bytes.size());
    for (qsizetype i = start; i < bytes.size(); ++i) {
        const char ch = bytes.at(i);
        const auto c = static_cast<unsigned char>(ch);
        bool encode = c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", ch) != nullptr;
        // An escape stays as written; only a "%" that starts none is itself escaped.
        if (ch == '%')
            encode = !(i + 2 < bytes.size() && isHex(bytes.at(i + 1)) && isHex(bytes.at(i + 2)));
        if (encode) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

bool isUrlScheme(QByteArrayView text)
{
    return !text.isEmpty() && std::isalpha(static_cast<unsigned char>(text.front()))
           && std::all_of(text.begin(), text.end(), [](char c) {
                  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
              });
}

QUrl urlAsWritten(const QString &text) { return wireUrl(urlWireForm(text)); }

namespace {

// A path without its "." and ".." segments, removed as a reference's path is merged.
QByteArray removeDotSegments(const QByteArray &path)
{
    // The input is read from left to right once, and a ".." takes back only the segment it
    // removes, so a long link of dot segments costs no more than any other.
    const QByteArrayView all(path);
    QByteArray out;
    out.reserve(path.size());
    auto dropLastSegment = [&out] {
        const qsizetype slash = out.lastIndexOf('/');
        out.truncate(slash < 0 ? 0 : slash);
    };
    qsizetype i = 0;
    while (i < all.size()) {
        const QByteArrayView in = all.sliced(i);
        if (in.startsWith("../")) {
            i += 3;
        } else if (in.startsWith("./") || in.startsWith("/./")) {
            i += 2;
        } else if (in == "/.") {
            out += '/';
            i = all.size();
        } else if (in.startsWith("/../")) {
            dropLastSegment();
            i += 3;
        } else if (in == "/..") {
            dropLastSegment();
            out += '/';
            i = all.size();
        } else if (in == "." || in == "..") {
            i = all.size();
        } else {
            qsizetype next = in.indexOf('/', in.startsWith('/') ? 1 : 0);
            if (next < 0)
                next = in.size();
            out += in.first(next);
            i += next;
        }
    }
    return out;
}

// A URL reference cut at its delimiters, each part as written; a part that is not there is
// told apart from an empty one.
struct ReferenceParts
{
    QByteArray scheme; // without ":"; empty for a relative reference
    QByteArray authority;
    bool hasAuthority = false;
    QByteArray path;
    QByteArray query; // without "?"
    bool hasQuery = false;
    QByteArray fragment; // without "#"
    bool hasFragment = false;
};

ReferenceParts splitReference(const QByteArray &text)
{
    ReferenceParts parts;
    qsizetype end = text.size();
    if (const qsizetype hash = text.indexOf('#'); hash >= 0) {
        parts.hasFragment = true;
        parts.fragment = text.mid(hash + 1);
        end = hash;
    }
    if (const qsizetype question = text.left(end).indexOf('?'); question >= 0) {
        parts.hasQuery = true;
        parts.query = text.mid(question + 1, end - question - 1);
        end = question;
    }
    qsizetype i = 0;
    // A first segment with a ":" that is no scheme is a relative path.
    const qsizetype colon = text.left(end).indexOf(':');
    if (colon > 0 && isUrlScheme(QByteArrayView(text).first(colon))) {
        parts.scheme = text.left(colon);
        i = colon + 1;
    }
    if (text.mid(i, 2) == "//" && i + 2 <= end) {
        qsizetype stop = i + 2;
        while (stop < end && text.at(stop) != '/')
            ++stop;
        parts.hasAuthority = true;
        parts.authority = text.mid(i + 2, stop - i - 2);
        i = stop;
    }
    parts.path = text.mid(i, end - i);
    return parts;
}

// Whether the port the URL's authority writes, if any, is at most 65535. A port that is no
// number is left to the URL parser, which refuses it.
bool portInRange(const QByteArray &wire)
{
    const ReferenceParts parts = splitReference(wire);
    if (!parts.hasAuthority)
        return true;
    QByteArrayView host(parts.authority);
    host = host.sliced(host.lastIndexOf('@') + 1);
    if (host.startsWith('[')) {
        const qsizetype close = host.indexOf(']');
        if (close < 0)
            return true;
        host = host.sliced(close + 1);
    }
    const qsizetype colon = host.indexOf(':');
    if (colon < 0)
        return true;
    QByteArrayView port = host.sliced(colon + 1);
    if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    while (port.startsWith('0'))
        port = port.sliced(1);
    return port.size() < 5 || (port.size() == 5 && port <= QByteArrayView("65535"));
}

} // namespace

QUrl wireUrl(const QByteArray &wire)
{
    QUrl url = QUrl::fromEncoded(wire, QUrl::StrictMode);
    return portInRange(wire) ? url : QUrl();
}

QByteArray resolveWireReference(const QByteArray &base, const QByteArray &reference)
{
    const ReferenceParts b = splitReference(base);
    ReferenceParts r = splitReference(reference);
    if (!r.hasAuthority && r.scheme.compare(b.scheme, Qt::CaseInsensitive) == 0)
        r.scheme.clear();
    ReferenceParts t = r;
    if (!r.scheme.isEmpty() || r.hasAuthority) {
        t.scheme = r.scheme.isEmpty() ? b.scheme : r.scheme;
        t.path = removeDotSegments(r.path);
    } else {
        t.scheme = b.scheme;
        t.hasAuthority = b.hasAuthority;
        t.authority = b.authority;
        if (r.path.isEmpty()) {
            t.path = b.path;
            if (!r.hasQuery) {
                t.hasQuery = b.hasQuery;
                t.query = b.query;
            }
        } else if (r.path.startsWith('/')) {
            t.path = removeDotSegments(r.path);
        } else {
            const qsizetype slash = b.path.lastIndexOf('/');
            t.path = removeDotSegments(b.hasAuthority && b.path.isEmpty() ? "/" + r.path : b.path.left(slash + 1) + r.path);
        }
    }
    QByteArray out = t.scheme + ':';
    if (t.hasAuthority)
        out += "//" + t.authority;
    out += t.path;
    if (t.hasQuery)
        out += '?' + t.query;
    if (t.hasFragment)
        out += '#' + t.fragment;
    return out;
}
