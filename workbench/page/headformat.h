// The head formatter the page head reader runs over a page copy before it reads the head.
#pragma once
#include "pagehost.h"
#include "workbuffer.h"

#include <QString>

// The editing steps that bring a page's head into one tag per line, in a fixed order: the head
// cut, CR LF line breaks, the title line, the head block, joining and splitting the head at tag
// boundaries, and the order of its lines. Each step goes over the text a fixed number of times,
// so a large head costs no more than reading it. A step that raises leaves the buffer as far as
// it got.
class HeadFormatter
{
public:
    HeadFormatter(WorkBuffer &buffer, QString pageUrl, PageHost &host);

    // Cuts the text after the first "</HEAD>" before the body or frameset. Raises EInvalidHTMLFile.
    void extractHeadSection();
    // Every line break becomes CR LF.
    void SetCRLFLineBreaks();
    // Puts the title element on a line of its own, or inserts the placeholder title; HeadEnd follows
    // the edit. Raises EInvalidMetaTag for a title holding a tag or no text.
    void FormatTitleLine(qsizetype HeadStart, qsizetype &HeadEnd);
    // Opening and closing head tags and the first script and style elements on lines of their own.
    void SetUpHeadBlock(qsizetype &HeadStart, qsizetype &HeadEnd);
    // The head formatting sequence, with its status texts.
    void SetUpMetaLines();
    void PositionTitleLine();
    void PositionLines();

    static QString placeholderTitle() { return QStringLiteral("<title>Title Missing - Pindle</title>"); }

private:
    void joinAndSplit();

    WorkBuffer &m_buffer;
    QString m_url;
    PageHost &m_host;
};

// Removes every blank (U+0020) directly before the character c: runs of blanks go entirely.
QString dropBlanksBefore(QString text, QChar c);
// Removes every blank directly after the character c.
QString dropBlanksAfter(QString text, QChar c);
// The text split into lines at every ">" directly followed by "<" (the ">" ends a line, the "<"
// begins the next) and at every CR LF.
QStringList splitBetweenTags(const QString &text);
// Shrinks a run of blanks directly after tag (a "<" and letters, without regard to case) to one blank.
QString shrinkBlanksAfter(QString text, const QString &tag);
