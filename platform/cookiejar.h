// The cookies of one Get of the HTTP client, bounded in number and cheap to keep.
#pragma once
#include "httpresponse.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <map>

// The cookies a Get's responses set: kept for that Get alone, sent back to the host that set
// them and to no other. Domain, Path, expiry and the other attributes are not honoured. Bounded
// as browsers bound theirs, the oldest going first: a host keeps at most PerHost, the jar at
// most Total. A cookie set again takes the new value in its place and keeps its age. Each
// Set-Cookie line costs the same however many cookies are held, so a head full of them is read
// in one pass.
class CookieJar
{
public:
    static constexpr qsizetype PerHost = 50;
    static constexpr qsizetype Total = 3000;

    // Takes the name=value pairs of a response's Set-Cookie lines. A pair holding a control
    // character is dropped, as it would go out in a request head.
    void keep(const QString &host, const HttpResponseReader::Headers &headers);
    // The Cookie header for a request to host, oldest first; empty when no cookie belongs to it.
    QByteArray header(const QString &host) const;

private:
    struct Cookie
    {
        QByteArray name;
        QByteArray value;
        quint64 serial; // the order in which the cookies were first set
    };
    QHash<QString, QList<Cookie>> m_hosts; // by host in lower case, each list oldest first
    std::map<quint64, QString> m_age;      // every cookie held, oldest first: its host
    quint64 m_serial = 0;
};
