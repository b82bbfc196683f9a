// The errors of reading a page's head: an unusable HTML page, an unusable title or META line.
#pragma once
#include "error.h"

#include <QString>

// The page cannot be used as an HTML page. The message names the page and the reason.
class EInvalidHTMLFile : public Exception
{
public:
    EInvalidHTMLFile(const QString &pageUrl, const QString &reason)
        : Exception(QStringLiteral("The File '") + pageUrl + QStringLiteral("' is not a valid HTML 3.2 File\r(") + reason
                    + QStringLiteral(")"))
    {
    }

    static QString missingBodyOrFrameset() { return QStringLiteral("Missing '<BODY> or <FRAMESET>' Tag"); }
    static QString missingHeadEnd() { return QStringLiteral("Missing '</HEAD>' Tag"); }
    static QString missingHead() { return QStringLiteral("Missing '<HEAD>' Tag"); }
    static QString missingScriptEnd()
    {
        return QStringLiteral("Invalid Usage in HEAD, Missing '</SCRIPT>' Tag - Cannot Continue!");
    }
    static QString missingStyleEnd()
    {
        return QStringLiteral("Invalid Usage in HEAD, Missing '</STYLE>' Tag - Cannot Continue!");
    }
};

// A title element or a META line cannot be used.
class EInvalidMetaTag : public Exception
{
public:
    using Exception::Exception;

    static QString titleImproperlyEnded()
    {
        return QStringLiteral("Title Tag improperly ended. Another tag starts before '</title>' tag");
    }
    static QString titleWithoutContent(const QString &pageUrl)
    {
        return QStringLiteral("Title Tag used improperly (Missing 'Content') The title tag requires some content to be a "
                              "useful addition!  e.g. My Home Page please update this file before submitting it to the "
                              "search engines for ranking! \r\nFile name = ")
            + pageUrl;
    }
    static QString notValidMetaTag() { return QStringLiteral("not valid meta tag"); }
};
