// The links the robot path analysis follows: found in a page's tags, resolved against the page.
#include "robotlinks.h"
#include "htmlentities.h"
#include "urlwire.h"

#include <QUrl>

QString resolveRobotLink(const QString &base, const QString &value)
{
    // The links of one page share their base, whose wire form is made once.
    thread_local bool primed = false;
    thread_local QString lastBase;
    thread_local QByteArray baseWire;
    thread_local bool baseUsable = false;
    if (!primed || base != lastBase) {
        baseWire = urlWireForm(base.trimmed());
        const QUrl parsed = QUrl::fromEncoded(baseWire, QUrl::StrictMode);
        baseUsable = parsed.isValid() && !parsed.isRelative();
        lastBase = base;
        primed = true;
    }
    if (!baseUsable)
        return {};
    // Browsers drop the blanks and line breaks around a value before they read it.
    const QByteArray target = resolveWireReference(baseWire, urlWireForm(value.trimmed()));
    const QUrl parsed = QUrl::fromEncoded(target, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || parsed.host().isEmpty())
        return {};
    return QString::fromUtf8(target);
}

void forEachRobotLink(const MarkupTag &tag, const QString &base, const std::function<bool(const RobotLink &)> &found)
{
    if (tag.name.compare(QLatin1String("A"), Qt::CaseInsensitive) != 0)
        return;
    for (const MarkupAttribute &attribute : tag.attributes) {
        if (attribute.name.compare(QLatin1String("HREF"), Qt::CaseInsensitive) != 0)
            continue;
        // The caption shows the markup; the URL is what the page says.
        const QString raw = attribute.value();
        const QString value = decodeAttributeValue(raw);
        if (value.startsWith(QLatin1String("ftp:"), Qt::CaseInsensitive)
            || value.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
            found(RobotLink{raw, QString()});
            return;
        }
        if (!found(RobotLink{raw, resolveRobotLink(base, value)}))
            return;
    }
}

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
        if (attribute.name.compare(QLatin1String("HREF"), Qt::CaseInsensitive) == 0)
            return resolveRobotLink(pageUrl, decodeAttributeValue(attribute.value()));
    return std::nullopt;
}
