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
    auto isSchemeChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; };
    if (schemeEnd > 0 && std::isalpha(static_cast<unsigned char>(bytes.at(0)))
        && std::all_of(bytes.begin(), bytes.begin() + schemeEnd, isSchemeChar))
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

QUrl urlAsWritten(const QString &text) { return QUrl::fromEncoded(urlWireForm(text), QUrl::StrictMode); }
