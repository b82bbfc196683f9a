// The links the robot path analysis finds on a page and the URLs they resolve to.
#pragma once
#include "markup.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One link that the robot path analysis found on a page.
struct RobotLink
{
    QString caption; // the HREF value exactly as written
    QString url;     // the absolute http or https URL to fetch; empty for a leaf link
    bool isLeaf() const { return url.isEmpty(); }
};

// The links of one start tag of a page: every HREF of an "A" element (names compared without
// regard to case), in written order, duplicates kept. Each value is read as the page means it,
// its character references decoded, and resolved against base, the page's base URL. A value
// beginning with "ftp:" or "mailto:" is a leaf link and ends the tag's handling, later
// attributes unread.
QList<RobotLink> robotLinksOfTag(const MarkupTag &tag, const QString &base);
// The same, one link at a time, for tags with very many links; found returns false to stop.
void forEachRobotLink(const MarkupTag &tag, const QString &base, const std::function<bool(const RobotLink &)> &found);

// The HREF values of one start tag, as written, by the rules of robotLinksOfTag: found is called
// for each in order (a leaf link ends the tag) and returns false to stop.
void forEachRobotHref(const MarkupTag &tag, const std::function<bool(const QString &caption)> &found);

// Whether the links of one page lead to a page to fetch (robotLinkUrl gives a URL), for a tree
// that keeps each link's caption and the page's base instead of its URL. An answer costs about
// the link's length, whatever the base's: a page of a hundred thousand links may come under a
// base of a megabyte.
class RobotLinkCheck
{
public:
    explicit RobotLinkCheck(const QString &base = {});
    const QString &base() const { return m_base; }
    bool leadsToPage(const QString &caption) const;

private:
    QString m_base;
    // What the links are resolved against to answer: the base itself when it is short, else only
    // its scheme and authority, which decide the answer as the whole base would.
    QString m_probe;
};

// The URL of a link node with this caption (an HREF value as written) under the base URL: empty
// for a leaf link, else the value's characters resolved (see resolveRobotLink).
QString robotLinkUrl(const QString &caption, const QString &base);

// For a BASE element with an HREF (the first one counts): the base URL it gives the links of
// the page at pageUrl, of any scheme (the links under a base that is not http or https have no
// URL), or an empty string when it gives none, as for a URL without a host or a javascript: or
// data: URL (the page's own URL is then the base). No value for any other tag.
std::optional<QString> robotBaseOfTag(const MarkupTag &tag, const QString &pageUrl);

// The absolute URL of a link (its characters as the page means them) found under the base URL,
// resolved on the text as written: the parts of the link taken, paths merged and dot segments
// removed; escapes, their letter case and every other character stay, and only what a URL
// cannot carry is encoded (see urlWireForm). As browsers read a link, control characters and
// blanks around it and tabs and line breaks inside it are dropped, a "\" before the query of an
// http or https link is a "/", and a link that names the base's scheme without a host
// ("http:x.html") is relative. Empty when the result is not an http or https URL with a host
// and a port up to 65535: such links are shown but never fetched.
QString resolveRobotLink(const QString &base, const QString &value);
