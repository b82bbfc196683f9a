// The links the robot path analysis finds on a page and the URLs they resolve to.
#pragma once
#include "markup.h"

#include <QList>
#include <QString>

#include <functional>

// One link that the robot path analysis found on a page.
struct RobotLink
{
    QString caption; // the HREF value exactly as written
    QString url;     // the absolute http or https URL to fetch; empty for a leaf link
    bool isLeaf() const { return url.isEmpty(); }
};

// The links of one start tag of a page: every HREF of an "A" element (names compared without
// regard to case), in written order, duplicates kept. A value beginning with "ftp:" or
// "mailto:" is a leaf link and ends the tag's handling, later attributes unread.
QList<RobotLink> robotLinksOfTag(const MarkupTag &tag, const QString &pageUrl);
// The same, one link at a time, for tags with very many links; found returns false to stop.
void forEachRobotLink(const MarkupTag &tag, const QString &pageUrl, const std::function<bool(const RobotLink &)> &found);

// The absolute URL of an HREF value found on the page at pageUrl, resolved the way a browser
// resolves it (port, query and https kept, dot segments removed). Empty when the result is not
// an http or https URL with a host: such links are shown but never fetched.
QString resolveRobotLink(const QString &pageUrl, const QString &value);
