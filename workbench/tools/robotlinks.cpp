// The links the robot path analysis follows: found in a page's tags, resolved against the page.
#include "robotlinks.h"
#include "htmlentities.h"
#include "urlwire.h"

#include <QUrl>

#include <cstring>

#include <utility>

namespace {

// A link's text as browsers read it: control characters and blanks around it are dropped, and
// so are tabs and line breaks inside it, which an editor may have put there to wrap a long link.
QString linkText(const QString &value)
{
    auto ignorable = [](QChar c) { return c.unicode() <= 0x20; };
    qsizetype from = 0, to = value.size();
    while (from < to && ignorable(value[from]))
        ++from;
    while (to > from && ignorable(value[to - 1]))
        --to;
    QString text;
    text.reserve(to - from);
    for (qsizetype i = from; i < to; ++i)
        if (value[i] != u'\t' && value[i] != u'\n' && value[i] != u'\r')
            text += value[i];
    return text;
}

// In an http or https link (its own scheme, or the base's when it names none) a "\" before the
// query is a "/", as browsers read it: servers answer "images\photo.jpg" sent as written with a
// 404. In the query and the fragment it stays.
void backslashesAsSlashes(QString &text, QByteArrayView baseScheme)
{
    const qsizetype colon = text.indexOf(u':');
    QByteArray scheme = colon > 0 ? text.first(colon).toLatin1() : QByteArray();
    if (!isUrlScheme(scheme))
        scheme = baseScheme.chopped(1).toByteArray();
    if (scheme.compare("http", Qt::CaseInsensitive) != 0 && scheme.compare("https", Qt::CaseInsensitive) != 0)
        return;
    for (QChar &c : text) {
        if (c == u'?' || c == u'#')
            break;
        if (c == u'\\')
            c = u'/';
    }
}

// A link the robot shows but never follows, and after which it reads no more of the tag.
bool isLeafLink(const QString &value)
{
    return value.startsWith(QLatin1String("ftp:"), Qt::CaseInsensitive) || value.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

// A link resolved against the base, both as written, and parsed; invalid when the base is no
// absolute URL or the result cannot be taken apart.
std::pair<QByteArray, QUrl> resolveLink(const QString &base, const QString &value)
{
    // The links of one page share their base, whose wire form is made once.
    thread_local bool primed = false;
    thread_local QString lastBase;
    thread_local QByteArray baseWire;
    thread_local QByteArray baseScheme; // with its ":"
    thread_local bool baseUsable = false;
    if (!primed || base != lastBase) {
        baseWire = urlWireForm(base.trimmed());
        const QUrl parsed = wireUrl(baseWire);
        baseUsable = parsed.isValid() && !parsed.isRelative();
        baseScheme = baseWire.left(baseWire.indexOf(':') + 1);
        lastBase = base;
        primed = true;
    }
    if (!baseUsable)
        return {};
    QString text = linkText(value);
    backslashesAsSlashes(text, baseScheme);
    QByteArray target = resolveWireReference(baseWire, urlWireForm(text));
    QUrl parsed = wireUrl(target);
    return {std::move(target), std::move(parsed)};
}

} // namespace

QString resolveRobotLink(const QString &base, const QString &value)
{
    const auto [target, parsed] = resolveLink(base, value);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || parsed.host().isEmpty())
        return {};
    return QString::fromUtf8(target);
}

QString robotLinkUrl(const QString &caption, const QString &base)
{
    // The caption shows the markup; the URL is what the page says.
    const QString value = decodeAttributeValue(caption);
    return isLeafLink(value) ? QString() : resolveRobotLink(base, value);
}

void forEachRobotHref(const MarkupTag &tag, const std::function<bool(const QString &)> &found)
{
    if (tag.name.compare(QLatin1String("A"), Qt::CaseInsensitive) != 0)
        return;
    for (const MarkupAttribute &attribute : tag.attributes) {
        if (attribute.name.compare(QLatin1String("HREF"), Qt::CaseInsensitive) != 0)
            continue;
        const QString raw = attribute.value();
        if (!found(raw) || isLeafLink(decodeAttributeValue(raw)))
            return;
    }
}

void forEachRobotLink(const MarkupTag &tag, const QString &base, const std::function<bool(const RobotLink &)> &found)
{
    forEachRobotHref(tag, [&](const QString &raw) { return found(RobotLink{raw, robotLinkUrl(raw, base)}); });
}

RobotLinkCheck::RobotLinkCheck(const QString &base) : m_base(base), m_probe(base)
{
    // A link resolved against the base takes the base's path and query only where it has none of
    // its own; a base that parses holds nothing there that the result could not. Whether it
    // becomes an http or https URL with a host and a fitting port is then decided by the link and
    // the base's scheme and authority alone.
    constexpr qsizetype longBase = 1024;
    if (base.size() < longBase)
        return;
    const QByteArray wire = urlWireForm(base.trimmed());
    const QUrl parsed = wireUrl(wire);
    if (!parsed.isValid() || parsed.isRelative())
        return;
    qsizetype end = wire.indexOf(':') + 1;
    if (wire.mid(end, 2) == "//") {
        end += 2;
        while (end < wire.size() && !std::strchr("/?#", wire.at(end)))
            ++end;
    }
    m_probe = QString::fromUtf8(wire.left(end)) + QLatin1Char('/');
}

bool RobotLinkCheck::leadsToPage(const QString &caption) const { return !robotLinkUrl(caption, m_probe).isEmpty(); }

QList<RobotLink> robotLinksOfTag(const MarkupTag &tag, const QString &base)
{
    QList<RobotLink> links;
    forEachRobotLink(tag, base, [&links](const RobotLink &link) {
        links.append(link);
        return true;
    });
    return links;
}

std::optional<QString> robotBaseOfTag(const MarkupTag &tag, const QString &pageUrl)
{
    if (tag.name.compare(QLatin1String("BASE"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    for (const MarkupAttribute &attribute : tag.attributes)
        if (attribute.name.compare(QLatin1String("HREF"), Qt::CaseInsensitive) == 0) {
            // Any URL with a host is a base, as for a browser: under an ftp: base the links lead
            // to ftp: and are not followed. A base that cannot be one ("//", "http://", a
            // javascript: or data: URL) leaves the page's own URL.
            const auto [target, parsed] = resolveLink(pageUrl, decodeAttributeValue(attribute.value()));
            const QString scheme = parsed.scheme().toLower();
            if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty() || scheme == QLatin1String("javascript")
                || scheme == QLatin1String("data"))
                return QString();
            return QString::fromUtf8(target);
        }
    return std::nullopt;
}
