// The cookies of one Get of the HTTP client, bounded in number and cheap to keep.
#include "cookiejar.h"

#include <algorithm>

void CookieJar::keep(const QString &host, const HttpResponseReader::Headers &headers)
{
    // Rejects bytes 0x00–0x1F and 0x7F; the c >= 0 test lets bytes from 0x80 up pass, so UTF-8
    // values are kept.
    auto plain = [](const QByteArray &text) {
        return std::none_of(text.begin(), text.end(), [](char c) { return (c >= 0 && c < 0x20) || c == 0x7F; });
    };
    const QString key = host.toLower();
    for (const auto &[name, line] : headers) {
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) != 0)
            continue;
        // Only the text before the first ';' counts: "id=7; Path=/" gives the pair "id=7".
        const qsizetype semicolon = line.indexOf(';');
        const QByteArray pair = semicolon < 0 ? line : line.left(semicolon);
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            continue;
        // The serial stays 0 until the cookie is known to be new.
        Cookie cookie{pair.left(equals).trimmed(), pair.mid(equals + 1).trimmed(), 0};
        if (cookie.name.isEmpty() || !plain(cookie.name) || !plain(cookie.value))
            continue;
        QList<Cookie> &kept = m_hosts[key];
        const auto same = std::find_if(kept.begin(), kept.end(), [&cookie](const Cookie &c) { return c.name == cookie.name; });
        // A name already held takes the new value but keeps its serial, and so its place and age.
        if (same != kept.end()) {
            same->value = cookie.value;
            continue;
        }
        // Removing the host's first cookie from both containers keeps m_age and the lists holding
        // the same cookies.
        if (kept.size() >= PerHost) {
            m_age.erase(kept.first().serial);
            kept.removeFirst();
        }
        cookie.serial = ++m_serial;
        kept.append(cookie);
        m_age.emplace(cookie.serial, key);
        // The smallest serial in m_age is the oldest in the jar; it is the first of its host's
        // list because lists only grow at the end.
        if (qsizetype(m_age.size()) > Total) {
            const auto oldest = m_age.begin();
            m_hosts[oldest->second].removeFirst(); // a host's oldest cookie is the first of its list
            m_age.erase(oldest);
        }
    }
}

QByteArray CookieJar::header(const QString &host) const
{
    QByteArrayList pairs;
    // An unknown host gives an empty list and so an empty header.
    for (const Cookie &cookie : m_hosts.value(host.toLower()))
        pairs.append(cookie.name + '=' + cookie.value);
    return pairs.join("; ");
}
