// The links the robot path analysis follows: found in a page's tags, resolved against the page.
#include "robotlinks.h"
#include "urlwire.h"

#include <QUrl>

QString resolveRobotLink(const QString &pageUrl, const QString &value)
{
    // Parsed strictly in the form they go out in, so that no escape of theirs is changed. The
    // links of one page share their base, which is parsed once.
    thread_local bool primed = false;
    thread_local QString lastPage;
    thread_local QUrl lastBase;
    if (!primed || pageUrl != lastPage) {
        lastBase = urlAsWritten(pageUrl.trimmed());
        lastPage = pageUrl;
        primed = true;
    }
    const QUrl &base = lastBase;
    if (!base.isValid() || base.isRelative())
        return {};
    // Browsers drop the blanks and line breaks around a value before they read it.
    const QString trimmed = value.trimmed();
    const QUrl relative = urlAsWritten(trimmed);
    if (!trimmed.isEmpty() && !relative.isValid())
        return {};
    const QUrl target = base.resolved(relative);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || target.host().isEmpty())
        return {};
    return QString::fromUtf8(target.toEncoded());
}

void forEachRobotLink(const MarkupTag &tag, const QString &pageUrl, const std::function<bool(const RobotLink &)> &found)
{
    if (tag.name.compare(QLatin1String("A"), Qt::CaseInsensitive) != 0)
        return;
    for (const MarkupAttribute &attribute : tag.attributes) {
        if (attribute.name.compare(QLatin1String("HREF"), Qt::CaseInsensitive) != 0)
            continue;
        const QString value = attribute.value();
        if (value.startsWith(QLatin1String("ftp:"), Qt::CaseInsensitive)
            || value.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
            found(RobotLink{value, QString()});
            return;
        }
        if (!found(RobotLink{value, resolveRobotLink(pageUrl, value)}))
            return;
    }
}

QList<RobotLink> robotLinksOfTag(const MarkupTag &tag, const QString &pageUrl)
{
    QList<RobotLink> links;
    forEachRobotLink(tag, pageUrl, [&links](const RobotLink &link) {
        links.append(link);
        return true;
    });
    return links;
}
