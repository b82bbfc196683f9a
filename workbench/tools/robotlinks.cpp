#include "robotlinks.h"

#include <QUrl>

QString resolveRobotLink(const QString &pageUrl, const QString &value)
{
    const QUrl base(pageUrl.trimmed(), QUrl::TolerantMode);
    if (!base.isValid() || base.isRelative())
        return {};
    // Browsers drop the blanks and line breaks around a value before they read it.
    const QString trimmed = value.trimmed();
    const QUrl relative(trimmed, QUrl::TolerantMode);
    if (!trimmed.isEmpty() && !relative.isValid())
        return {};
    const QUrl target = base.resolved(relative);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || target.host().isEmpty())
        return {};
    return target.toString();
}

QList<RobotLink> robotLinksOfTag(const MarkupTag &tag, const QString &pageUrl)
{
    QList<RobotLink> links;
    if (tag.name.compare(QLatin1String("A"), Qt::CaseInsensitive) != 0)
        return links;
    for (const MarkupAttribute &attribute : tag.attributes) {
        if (attribute.name.compare(QLatin1String("HREF"), Qt::CaseInsensitive) != 0)
            continue;
        const QString &value = attribute.value;
        if (value.startsWith(QLatin1String("ftp:"), Qt::CaseInsensitive)
            || value.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
            links.append(RobotLink{value, QString()});
            break;
        }
        links.append(RobotLink{value, resolveRobotLink(pageUrl, value)});
    }
    return links;
}
