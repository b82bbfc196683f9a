/*
 * Normalises the head section of an HTML page held in the buffer b, then counts keywords in its
 * body. SetUpMetaLines drives the head work. SetUpHeadBlock works out the HeadStart and HeadEnd
 * offsets, FormatTitleLine uses them, and PositionTitleLine and PositionLines then reorder whole
 * lines. Every insertion shifts the text after it, so the offset of "</HEAD>" is searched again
 * after each change. The two free functions are separate: one tallies tokens case-insensitively,
 * and the other counts each tallied word as a whole word near the start of the body.
 */
#include "reference.h"
#include "headformat.h"
#include "pageerrors.h"

namespace {
const QString CRLF = QStringLiteral("\r\n");
}

void ReferenceFormatter::extractHeadSection()
{
    // The "</HEAD>" search is bounded by the body or frameset tag, so a closing head tag inside
    // the body is never used.
    qsizetype B = b.find(QStringLiteral("<BODY"), 0, b.length());
    if (B == -1)
        B = b.find(QStringLiteral("<FRAMESET"), 0, b.length());
    if (B == -1)
        throw EInvalidHTMLFile(m_url, QStringLiteral("Missing '<BODY> or <FRAMESET>' Tag"));
    const qsizetype E = b.find(QStringLiteral("</HEAD>"), 0, B);
    if (E == -1)
        throw EInvalidHTMLFile(m_url, QStringLiteral("Missing '</HEAD>' Tag"));
    // Adding 7, the length of "</HEAD>", keeps the closing tag and drops everything after it.
    b.setText(b.text().left(E + 7));
}

// Turns every lone CR or LF into CRLF. For example, "a\nb\r\r\nc" becomes "a\r\nb\r\r\nc" on the
// first pass and "a\r\nb\r\n\r\nc" on the second.
void ReferenceFormatter::SetCRLFLineBreaks()
{
    // One lone break at a time, the text searched again from its start after each.
    for (;;) {
        const QString t = b.text();
        qsizetype lone = -1;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') {
                // Skips the LF of a pair that is already correct.
                ++i;
                continue;
            }
            if (t[i] == u'\r' || t[i] == u'\n') {
                lone = i;
                break;
            }
        }
        if (lone < 0)
            return;
        b.replace(lone, 1, CRLF);
    }
}

void ReferenceFormatter::FormatTitleLine(qsizetype HeadStart, qsizetype &HeadEnd)
{
    const qsizetype T = b.find(QStringLiteral("<title>"), HeadStart, HeadEnd + 1);
    if (T == -1) {
        const int head = b.lineIndex(QStringLiteral("<head>"));
        const QString title = QStringLiteral("<title>Title Missing - Pindle</title>");
        if (head >= 0)
            b.insertLine(head + 1, title);
        else if (const qsizetype tag = b.find(QStringLiteral("<HEAD>"), 0, b.length()); tag >= 0)
            b.replace(tag + 6, 0, CRLF + title + CRLF);
        else
            b.insertLine(0, title);
        HeadEnd = b.find(QStringLiteral("</HEAD>"), HeadStart, b.length());
        return;
    }
    // A title with no closing tag is left as it is.
    const qsizetype C = b.find(QStringLiteral("</title>"), T, HeadEnd + 1);
    if (C == -1)
        return;
    if (b.text().mid(T + 7, C - (T + 7)).contains(u'<'))
        throw EInvalidMetaTag(QStringLiteral("Title Tag improperly ended. Another tag starts before '</title>' tag"));
    // Removes CRs and turns LFs into spaces, so "<title>My\r\nPage</title>" becomes "<title>My
    // Page</title>" on a line of its own.
    QString element = b.text().mid(T, C + 8 - T);
    while (element.contains(u'\r'))
        element.remove(element.indexOf(u'\r'), 1);
    while (element.contains(u'\n'))
        element[element.indexOf(u'\n')] = u' ';
    b.replace(T, C + 8 - T, CRLF + element + CRLF);
    HeadEnd = b.find(QStringLiteral("</HEAD>"), HeadStart, b.length());
    // The empty-title check runs after the rewrite, so the buffer is already changed when this
    // throws.
    if (C == T + 7)
        throw EInvalidMetaTag(QStringLiteral("Title Tag used improperly (Missing 'Content') The title tag requires some content to be a useful addition!  e.g. My Home Page please update this file before submitting it to the search engines for ranking! \r\nFile name = ")
                              + m_url);
}

void ReferenceFormatter::SetUpHeadBlock(qsizetype &HeadStart, qsizetype &HeadEnd)
{
    // Removes one space before "</HEAD>" and repeats until there is none.
    for (qsizetype p; (p = b.find(QStringLiteral(" </HEAD>"), 0, b.length())) >= 0;)
        b.replace(p, 8, QStringLiteral("</HEAD>"));

    if (b.lineIndex(QStringLiteral("<HEAD>")) == -1) {
        const qsizetype P = b.find(QStringLiteral("<HEAD>"), 0, b.length());
        if (P == -1)
            throw EInvalidHTMLFile(m_url, QStringLiteral("Missing '<HEAD>' Tag"));
        const QString tag = b.text().mid(P, 6);
        // Breaks the line after the inline tag. If lineIndex still finds no such line, a break is
        // also put before the tag.
        b.replace(P, 6, tag + CRLF);
        HeadStart = P + 6 + 2;
        if (b.lineIndex(QStringLiteral("<HEAD>")) == -1) {
            const qsizetype again = b.find(QStringLiteral("<HEAD>"), 0, b.length());
            b.replace(again, 6, CRLF + b.text().mid(again, 6));
            HeadStart = again + 2 + 6;
        }
    } else {
        // The offset is the sum of the line lengths plus 2 per break, so it is right only if every
        // break is already CRLF.
        const int line = b.lineIndex(QStringLiteral("<HEAD>"));
        qsizetype at = 0;
        for (int i = 0; i < line; ++i)
            at += b.line(i).size() + 2;
        HeadStart = at + 6;
    }

    // Puts "</HEAD>" on a line of its own when lineIndex does not find it as one.
    if (b.lineIndex(QStringLiteral("</HEAD>")) == -1) {
        HeadEnd = b.find(QStringLiteral("</HEAD>"), HeadStart, b.length());
        if (HeadEnd == -1)
            throw EInvalidHTMLFile(m_url, QStringLiteral("Missing '</HEAD>' Tag"));
        b.replace(HeadEnd, 7, CRLF + b.text().mid(HeadEnd, 7) + CRLF);
    }
    HeadEnd = b.find(QStringLiteral("</HEAD>"), HeadStart, b.length());

    // Only the first script block in the head is split out. The search for its closer starts past
    // the inserted CRLF and "<script" (2 + 7).
    const qsizetype S = b.find(QStringLiteral("<script"), HeadStart, HeadEnd);
    if (S != -1) {
        b.replace(S, 0, CRLF);
        HeadEnd = b.find(QStringLiteral("</HEAD>"), HeadStart, b.length());
        const qsizetype X = b.find(QStringLiteral("</script>"), S + 2 + 7, HeadEnd);
        if (X == -1)
            throw EInvalidHTMLFile(m_url, QStringLiteral("Invalid Usage in HEAD, Missing '</SCRIPT>' Tag - Cannot Continue!"));
        b.replace(X, 9, CRLF + b.text().mid(X, 9) + CRLF);
    }
    HeadEnd = b.find(QStringLiteral("</HEAD>"), HeadStart, b.length());
    // The same is done for the first style block, skipping the CRLF and "<style" (2 + 6).
    const qsizetype St = b.find(QStringLiteral("<style"), HeadStart, HeadEnd);
    if (St != -1) {
        b.replace(St, 0, CRLF);
        HeadEnd = b.find(QStringLiteral("</HEAD>"), HeadStart, b.length());
        const qsizetype X = b.find(QStringLiteral("</style>"), St + 2 + 6, HeadEnd);
        if (X == -1)
            throw EInvalidHTMLFile(m_url, QStringLiteral("Invalid Usage in HEAD, Missing '</STYLE>' Tag - Cannot Continue!"));
        b.replace(X, 8, CRLF + b.text().mid(X, 8) + CRLF);
    }
    HeadEnd = b.find(QStringLiteral("</HEAD>"), HeadStart, b.length());
}

void ReferenceFormatter::SetUpMetaLines()
{
    // SetUpHeadBlock must run first, because FormatTitleLine depends on the offsets it computes.
    qsizetype HeadStart = 0, HeadEnd = -1;
    SetUpHeadBlock(HeadStart, HeadEnd);
    FormatTitleLine(HeadStart, HeadEnd);
    PositionTitleLine();

    const int First = b.lineIndex(QStringLiteral("<head>")) + 1;
    const int Last = b.lineIndex(QStringLiteral("</head>"));
    QString joined;
    bool copy = true;
    // Joins the trimmed head lines outside script and style blocks into one string and empties
    // those lines. A line ending in a quote gets a trailing space so the next attribute stays
    // separate.
    for (int i = First; i <= Last - 1; ++i) {
        const QString line = b.line(i);
        if (nocase::contains(line, u"<SCRIPT") || nocase::contains(line, u"<STYLE"))
            copy = false;
        // The closing lines must match exactly, which SetUpHeadBlock arranged for the first blocks
        // by putting their closers on lines of their own.
        if (nocase::equal(line, u"</SCRIPT>") || nocase::equal(line, u"</STYLE>")) {
            copy = true;
        } else if (copy) {
            joined += nocase::trimmed(line);
            if (joined.endsWith(u'"'))
                joined += u' ';
            b.emptyLine(i);
        }
    }
    // Closes up the spacing before tags and around "=", and turns a double space after "<META" or
    // "<LINK" into one.
    for (qsizetype p; (p = joined.indexOf(QStringLiteral(" <"))) >= 0;)
        joined.remove(p, 1);
    for (qsizetype p; (p = joined.indexOf(QStringLiteral(" ="))) >= 0;)
        joined.remove(p, 1);
    for (qsizetype p; (p = joined.indexOf(QStringLiteral("= "))) >= 0;)
        joined.remove(p + 1, 1);
    for (qsizetype p; (p = nocase::indexOf(joined, u"<META  ")) >= 0;)
        joined.remove(p + 6, 1);
    for (qsizetype p; (p = nocase::indexOf(joined, u"<LINK  ")) >= 0;)
        joined.remove(p + 6, 1);
    // Puts CRLF between adjacent tags. For example, "<meta a><link b>" becomes "<meta a>\r\n<link
    // b>". Adding 3 skips the '>' and the CRLF.
    for (qsizetype p = 0; (p = joined.indexOf(QStringLiteral("><"), p)) >= 0; p += 3)
        joined.insert(p + 1, CRLF);
    b.insertLine(First, joined);

    // The title line was folded into the joined text too, so it is moved back to the top of the
    // head.
    PositionTitleLine();
    PositionLines();
}

void ReferenceFormatter::PositionTitleLine()
{
    // Moves the first line that contains "<Title>" to the line just after the head opener. The
    // loop bound is read again on each step.
    const int Target = b.lineIndex(QStringLiteral("<HEAD>")) + 1;
    for (int i = Target; i < b.lineIndex(QStringLiteral("</HEAD>")); ++i) {
        if (b.lineContains(i, QStringLiteral("<Title>"))) {
            const QString line = b.line(i);
            b.deleteLine(i);
            b.insertLine(Target, line);
            return;
        }
    }
}

void ReferenceFormatter::PositionLines()
{
    // Starting at +2 skips the head line and the title line that PositionTitleLine placed.
    const int Start = b.lineIndex(QStringLiteral("<head>")) + 2;
    QStringList pics, meta, other;
    // Drains the lines before "</head>" into three groups and drops empty ones. The groups are put
    // back as PICS labels in reverse order, then other meta tags, then the rest.
    while (Start < b.lineIndex(QStringLiteral("</head>"))) {
        const QString line = b.line(Start);
        b.deleteLine(Start);
        if (nocase::contains(line, u"<meta http-equiv=\"PICS-Label\""))
            pics.append(line);
        else if (nocase::contains(line, u"<meta"))
            meta.append(line);
        else if (!line.isEmpty())
            other.append(line);
    }
    int at = Start;
    for (qsizetype i = pics.size() - 1; i >= 0; --i)
        b.insertLine(at++, pics[i]);
    for (const QString &l : meta)
        b.insertLine(at++, l);
    for (const QString &l : other)
        b.insertLine(at++, l);
}

// Counts tokens by case, keeping each token's first spelling in order of first appearance. For
// example, ["Cat","dog","CAT"] gives {Cat,2},{dog,1}. The upper lambda changes only ASCII a–z.
QList<MetaTagAnalysis::TallyEntry> referenceTally(const QStringList &tokens)
{
    QList<MetaTagAnalysis::TallyEntry> tally;
    auto upper = [](QString s) {
        for (QChar &c : s)
            if (c >= u'a' && c <= u'z')
                c = QChar(char16_t(c.unicode() - 32));
        return s;
    };
    for (int i = 0; i < tokens.size(); ++i) {
        bool seen = false;
        for (const auto &e : tally)
            seen = seen || nocase::equal(e.word, tokens[i]);
        if (seen)
            continue;
        int count = 1;
        for (int j = i + 1; j < tokens.size(); ++j)
            if (upper(tokens[j]) == upper(tokens[i]))
                ++count;
        tally.append({tokens[i], count});
    }
    return tally;
}

QStringList referenceBodyCheck(const QString &pageText, const QList<MetaTagAnalysis::TallyEntry> &tally)
{
    QString t = pageText;
    const qsizetype body = nocase::indexOf(t, u"<body");
    // Adding 5 skips "<body". With no body, start and end are both the text size, so nothing is
    // counted and n is 0.
    qsizetype start = body + 5, end, n = 0;
    if (body == -1) {
        start = end = t.size();
    } else {
        // 5000 characters at most; a surrogate pair is one character and stays whole.
        const qsizetype close = nocase::indexOf(t, u"</body>", start);
        const qsizetype stop = close == -1 ? t.size() : close;
        for (end = start; end < stop && n < 5000; ++n) {
            const QStringView two = QStringView(t).mid(end, std::min<qsizetype>(2, stop - end));
            // Steps two units for a surrogate pair, so n counts characters.
            end += two.size() == 2 && two.toUcs4().size() == 1 ? 2 : 1;
        }
    }
    QStringList out{QStringLiteral("- Checking the first ") + QString::number(n) + QStringLiteral(" characters of the body text.")};
    // Turns every '=' in the range into a space, so attribute values split off as words.
    for (qsizetype p = start; (p = t.indexOf(u'=', p)) >= 0 && p < end; ++p)
        t[p] = u' ';
    // Puts a space after each '>' and before each '<', and extends end so the range still covers
    // the same text.
    for (qsizetype p = start; (p = t.indexOf(u'>', p)) >= 0 && p < end; p += 2) {
        t.insert(p + 1, u' ');
        ++end;
    }
    for (qsizetype p = start; (p = t.indexOf(u'<', p)) >= 0 && p < end; p += 2) {
        t.insert(p, u' ');
        ++end;
    }
    auto word = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    for (const auto &e : tally) {
        const QString &k = e.word;
        if (k.isEmpty() || k == u" " || k == u"\r" || k == u"\n" || k == u"\r\n")
            continue;
        int count = 0;
        // A match counts only if no letter, digit or underscore touches it on either side. For
        // example, "cat" in " cats cat_ cat " counts 1.
        for (qsizetype p = start; (p = nocase::indexOf(t, k, p, end)) >= 0; ++p) {
            const bool before = p == 0 || !word(t[p - 1]);
            const bool after = p + k.size() >= t.size() || !word(t[p + k.size()]);
            if (before && after)
                ++count;
        }
        out << nocase::trimmed(k) + QStringLiteral(" - ") + QString::number(count) + u' ';
    }
    return out;
}
