// The page copy read once for the head read and the body check, decoded only as far as they look.
#pragma once
#include "metaanalysis.h"

#include <QString>

#include <functional>

// The page copy, read from its file once and shared by the head read and the body check (check 3
// of the meta tag analysis). Neither looks past the first "<body": the head cut ends there, and
// the body check reads at most BodyTextLimit characters after it. So only the text up to there,
// and the body check's share after it, is decoded and kept. The rest of the file is read a piece
// at a time through one small buffer, to learn whether the whole file is valid UTF-8 (which
// decides how all of it is decoded), and dropped: a large page costs one read of its bytes, and
// neither a copy of them in memory nor their text.
class PageCopy
{
public:
    // Reads the file (a path as the system writes it); false when it cannot be opened or read.
    bool load(const QString &path);
    // The same from any source of the file's bytes: read(buffer, max) puts up to max bytes into
    // buffer and returns how many, a piece at a time as they come (0 at the end, -1 on an error).
    // sizeHint, when known, is the number of bytes to come.
    using Reader = std::function<qint64(char *buffer, qint64 max)>;
    bool load(const Reader &read, qint64 sizeHint = 0);
    // Takes text already in hand, as decoded from a page copy.
    void setText(const QString &text);

    bool isLoaded() const { return m_loaded; }

    // The text from the start through the five characters of the first "<body" (letters in any
    // case), or all of it when there is none: everything the head cut searches. The head read takes
    // it (the page keeps only its body part afterwards), as written in the page: line breaks as
    // they come.
    QString takeHead() { return std::move(m_head); }
    // What the body check reads of the page.
    const MetaTagAnalysis::BodyText &body() const { return m_body; }

private:
    void split(QString text, bool whole);

    bool m_loaded = false;
    QString m_head;
    MetaTagAnalysis::BodyText m_body;
};
