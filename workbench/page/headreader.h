// The page head reader of step 1 and the taking apart of META lines.
#pragma once
#include "headformat.h"
#include "pagecopy.h"
#include "pagehost.h"
#include "workbuffer.h"

#include <QString>
#include <QStringList>
#include <functional>

// The name and the content of a META line. Raises EInvalidMetaTag for a line it cannot take apart.
struct MetaTagFields
{
    QString name, content;
};
MetaTagFields ParseMetaTag(const QString &line);

// The page head reader: loads the page copy into the work buffer, formats its head and fills the
// title, description and key words boxes through its host. It shows the failures it knows in
// message boxes and returns; any other error leaves it after the closing status.
class PageHeadReader
{
public:
    enum class Result { Read, NoFile, NotLoaded, Invalid };

    PageHeadReader(WorkBuffer &buffer, PageHost &host) : m_buffer(buffer), m_host(host) {}

    Result read(const QString &pageUrl, const QString &pageCopyPath);
    // The same read on a page copy its caller loaded (or failed to load), to share it with the
    // body check: the read takes the page's head part, and the body part stays.
    Result read(const QString &pageUrl, PageCopy &page);
    // The same read on page text already in hand (tools and fuzzing).
    Result readText(const QString &pageUrl, const QString &pageText);
    // The message shown for the last failure; empty after a good read.
    QString failure() const { return m_failure; }

    // Items "description=" and "keywords=", rebuilt by every read.
    QStringList HeadTagList;

    static QString closingText(Result result);

private:
    Result run(const QString &pageUrl, const std::function<PageCopy *()> &load);
    void ReadTitleLine(HeadFormatter &formatter);
    void BuildTagList();
    void ReadTags();

    WorkBuffer &m_buffer;
    PageHost &m_host;
    QString m_url;
    QString m_failure;
};
