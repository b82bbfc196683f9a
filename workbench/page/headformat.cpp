// The head formatter: the editing steps that bring a page's head into one tag per line.
#include "headformat.h"
#include "pageerrors.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kHead = QStringLiteral("<HEAD>");
const QString kHeadEnd = QStringLiteral("</HEAD>");

bool isBlank(QChar c) { return c == u' '; }

// These passes only ever shorten the text, so each one writes its result over its input: what
// it writes never reaches past what it has read. No second buffer, no growth check.
class InPlace
{
public:
    explicit InPlace(QString &text) : m_text(text), m_d(text.data()), m_in(m_d, text.size()) {}
    QStringView input() const { return m_in; }
    void add(QStringView v)
    {
        if (v.data() != m_d + m_n)
            std::memmove(m_d + m_n, v.data(), size_t(v.size()) * sizeof(QChar));
        m_n += v.size();
    }
    QString take()
    {
        m_text.truncate(m_n);
        return std::move(m_text);
    }

private:
    QString &m_text;
    QChar *m_d;
    QStringView m_in;
    qsizetype m_n = 0;
};
} // namespace

// Each pass below looks for its character with the single-unit search (vectorised), and copies
// the runs between the places found in one piece: the cost per character is a fraction of a
// comparison, and the work per place found is a few comparisons.

QString dropBlanksBefore(QString buffer, QChar c)
{
    InPlace out(buffer);
    const QStringView text = out.input();
    qsizetype run = 0; // start of the text not yet copied
    for (qsizetype p = 0; (p = findUnit(text, c, p)) >= 0; ++p) {
        qsizetype b = p;
        while (b > run && isBlank(text[b - 1]))
            --b;
        out.add(text.sliced(run, b - run));
        run = p;
    }
    out.add(text.sliced(run));
    return out.take();
}

QString dropBlanksAfter(QString buffer, QChar c)
{
    InPlace out(buffer);
    const QStringView text = out.input();
    const qsizetype n = text.size();
    qsizetype run = 0;
    for (qsizetype p = 0; (p = findUnit(text, c, p)) >= 0;) {
        out.add(text.sliced(run, p + 1 - run));
        ++p;
        while (p < n && isBlank(text[p]))
            ++p;
        run = p;
    }
    out.add(text.sliced(run));
    return out.take();
}

QString shrinkBlanksAfter(QString buffer, const QString &tag)
{
    const qsizetype t = tag.size();
    if (t == 0)
        return buffer;
    InPlace out(buffer);
    const QStringView text = out.input();
    const qsizetype n = text.size();
    qsizetype run = 0;
    // The tag's first unit is "<": caseless, so the single-unit search finds every candidate.
    Q_ASSERT(tag[0] == u'<');
    for (qsizetype i = run; (i = findUnit(text, tag[0], i)) >= 0;) {
        if (i + t < n && isBlank(text[i + t]) && nocase::equal(text.sliced(i, t), tag)) {
            out.add(text.sliced(run, i + t + 1 - run));
            i += t + 1;
            while (i < n && isBlank(text[i]))
                ++i;
            run = i;
            continue;
        }
        ++i;
    }
    out.add(text.sliced(run));
    return out.take();
}

QStringList splitBetweenTags(const QString &text)
{
    // The lines that "><" replaced by ">" CR LF "<" would give when split at every CR LF, made
    // without writing the broken text first.
    QStringList parts;
    const QStringView t(text);
    qsizetype count = 1;
    for (qsizetype p = 0; (p = findUnit(t, u'>', p)) >= 0; ++p)
        count += p + 1 < t.size() && t[p + 1] == u'<';
    for (qsizetype p = 0; (p = findUnit(t, u'\n', p)) >= 0; ++p)
        ++count;
    parts.reserve(count);
    qsizetype run = 0;
    auto cut = [&](qsizetype end) {
        // A CR LF already in the text also ends a line.
        for (qsizetype p = run; (p = findUnit(t.first(end), u'\n', p)) >= 0; ++p)
            if (p > run && t[p - 1] == u'\r') {
                parts.append(t.sliced(run, p - 1 - run).toString());
                run = p + 1;
            }
        parts.append(t.sliced(run, end - run).toString());
        run = end;
    };
    for (qsizetype p = 0; (p = findUnit(t, u'>', p)) >= 0; ++p)
        if (p + 1 < t.size() && t[p + 1] == u'<')
            cut(p + 1);
    cut(t.size());
    return parts;
}

HeadFormatter::HeadFormatter(WorkBuffer &buffer, QString pageUrl, PageHost &host)
    : m_buffer(buffer), m_url(std::move(pageUrl)), m_host(host)
{
}

void HeadFormatter::extractHeadSection()
{
    qsizetype body = m_buffer.find(QStringLiteral("<BODY"));
    if (body == -1)
        body = m_buffer.find(QStringLiteral("<FRAMESET"));
    if (body == -1)
        throw EInvalidHTMLFile(m_url, EInvalidHTMLFile::missingBodyOrFrameset());
    const qsizetype end = m_buffer.find(kHeadEnd, 0, body);
    if (end == -1)
        throw EInvalidHTMLFile(m_url, EInvalidHTMLFile::missingHeadEnd());
    m_buffer.truncate(end + 7);
}

void HeadFormatter::SetCRLFLineBreaks()
{
    // A page loaded as plain text has only CR LF breaks already: the buffer knows it unlooked.
    if (m_buffer.hasOnlyCrLfBreaks())
        return;
    m_buffer.setText(plainTextBreaks(m_buffer.text()));
}

void HeadFormatter::FormatTitleLine(qsizetype HeadStart, qsizetype &HeadEnd)
{
    const qsizetype t = m_buffer.find(QStringLiteral("<title>"), HeadStart, HeadEnd + 1);
    if (t == -1) {
        const int headLine = m_buffer.lineIndex(QStringLiteral("<head>"));
        if (headLine >= 0) {
            m_buffer.insertLine(headLine + 1, placeholderTitle());
        } else {
            // No line holds the opening tag alone: the placeholder goes right after the tag, inside
            // the head, rather than before it where the title step would never look.
            const qsizetype tag = m_buffer.find(kHead);
            if (tag >= 0)
                m_buffer.replace(tag + 6, 0, kCrLf + placeholderTitle() + kCrLf);
            else
                m_buffer.insertLine(0, placeholderTitle());
        }
        HeadEnd = m_buffer.find(kHeadEnd, HeadStart);
        return;
    }
    const qsizetype c = m_buffer.find(QStringLiteral("</title>"), t, HeadEnd + 1);
    if (c == -1)
        return;
    const QString &text = m_buffer.text();
    if (QStringView(text).sliced(t + 7, c - t - 7).contains(u'<'))
        throw EInvalidMetaTag(EInvalidMetaTag::titleImproperlyEnded());
    QString element = text.mid(t, c + 8 - t);
    element.remove(QLatin1Char('\r'));
    element.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_buffer.replace(t, c + 8 - t, kCrLf + element + kCrLf);
    HeadEnd = m_buffer.find(kHeadEnd, HeadStart);
    if (c == t + 7)
        throw EInvalidMetaTag(EInvalidMetaTag::titleWithoutContent(m_url));
}

void HeadFormatter::SetUpHeadBlock(qsizetype &HeadStart, qsizetype &HeadEnd)
{
    // 1. Blanks directly before the closing tag go, and a tag that had any is written in capitals.
    if (m_buffer.find(QStringLiteral(" </HEAD>")) >= 0) {
        const QString &t = m_buffer.text();
        QString out;
        out.reserve(t.size());
        bool changed = false;
        qsizetype run = 0; // start of the text not yet copied
        for (qsizetype p; (p = nocase::indexOf(t, kHeadEnd, run)) >= 0; run = p + 7) {
            qsizetype blanks = p;
            while (blanks > run && t[blanks - 1] == u' ')
                --blanks;
            out.append(QStringView(t).sliced(run, blanks - run));
            if (blanks < p)
                out += kHeadEnd;
            else
                out.append(QStringView(t).sliced(p, 7));
            changed = changed || blanks < p;
        }
        out.append(QStringView(t).sliced(run));
        if (changed)
            m_buffer.setText(out);
    }

    // 2. Opening tag.
    const int headLine = m_buffer.lineIndex(kHead);
    if (headLine < 0) {
        const qsizetype p = m_buffer.find(kHead);
        if (p == -1)
            throw EInvalidHTMLFile(m_url, EInvalidHTMLFile::missingHead());
        const QString tag = m_buffer.text().mid(p, 6);
        m_buffer.replace(p, 6, tag + kCrLf);
        if (m_buffer.lineIndex(kHead) < 0) {
            const qsizetype again = m_buffer.find(kHead);
            m_buffer.replace(again, 6, kCrLf + tag);
        }
        HeadStart = p + 8;
    } else {
        HeadStart = m_buffer.lineStart(headLine) + 6;
    }

    // 3. Closing tag.
    if (m_buffer.lineIndex(kHeadEnd) < 0) {
        HeadEnd = m_buffer.find(kHeadEnd, HeadStart);
        if (HeadEnd == -1)
            throw EInvalidHTMLFile(m_url, EInvalidHTMLFile::missingHeadEnd());
        const QString tag = m_buffer.text().mid(HeadEnd, 7);
        m_buffer.replace(HeadEnd, 7, kCrLf + tag + kCrLf);
    }
    HeadEnd = m_buffer.find(kHeadEnd, HeadStart);

    // 4. and 5. The first script and the first style element.
    struct Element
    {
        QString open, close, reason;
    };
    const Element elements[] = {
        {QStringLiteral("<script"), QStringLiteral("</script>"), EInvalidHTMLFile::missingScriptEnd()},
        {QStringLiteral("<style"), QStringLiteral("</style>"), EInvalidHTMLFile::missingStyleEnd()},
    };
    for (const Element &e : elements) {
        HeadEnd = m_buffer.find(kHeadEnd, HeadStart);
        const qsizetype s = m_buffer.find(e.open, HeadStart, HeadEnd);
        if (s == -1)
            continue;
        m_buffer.replace(s, 0, kCrLf);
        HeadEnd = m_buffer.find(kHeadEnd, HeadStart);
        const qsizetype x = m_buffer.find(e.close, s + 2 + e.open.size(), HeadEnd);
        if (x == -1)
            throw EInvalidHTMLFile(m_url, e.reason);
        const QString tag = m_buffer.text().mid(x, e.close.size());
        m_buffer.replace(x, e.close.size(), kCrLf + tag + kCrLf);
    }

    // 6.
    HeadEnd = m_buffer.find(kHeadEnd, HeadStart);
}

void HeadFormatter::SetUpMetaLines()
{
    qsizetype headStart = 0, headEnd = -1;
    m_host.setStatus(2, QStringLiteral("Positioning Head Block..."));
    SetUpHeadBlock(headStart, headEnd);

    m_host.setStatus(2, QStringLiteral("Correcting Formating - Title Line..."));
    m_host.repaintStatus();
    FormatTitleLine(headStart, headEnd);
    m_host.repaintStatus();

    m_host.setStatus(2, QStringLiteral("Positioning Title Line..."));
    m_host.repaintStatus();
    PositionTitleLine();

    m_host.setStatus(2, QStringLiteral("Look for Link section..."));
    m_host.repaintStatus();

    joinAndSplit();

    PositionTitleLine();
    PositionLines();
    m_host.letMessagesThrough();
}

void HeadFormatter::joinAndSplit()
{
    const int first = m_buffer.lineIndex(QStringLiteral("<head>")) + 1;
    const int last = m_buffer.lineIndex(QStringLiteral("</head>"));
    m_host.setStatus(2, QStringLiteral("Looking for HTML 4.0 (Possible Values) ..."));

    // The lines are read as views of the buffer's text: a line that is joined becomes an empty
    // line and is never copied on its own, so a large head is not taken apart into a string per
    // line. The joined text is written over the text itself: a joined line is never longer than
    // the line and its CR LF, so the writing stays behind the line being read.
    QString text = m_buffer.takeText();
    QChar *out = text.data();
    qsizetype written = 0;
    qsizetype count = 0;
    WorkBuffer::forEachLineOf(text, [&](QStringView) { ++count; });
    // The list also has room for the lines the joined text is split into (about one per line of
    // the head, often fewer), which go in among them at the end.
    QStringList lines;
    lines.reserve(2 * count + 16);
    bool copy = true;
    bool anyJoined = false;
    int i = -1;
    WorkBuffer::forEachLineOf(text, [&](QStringView line) {
        ++i;
        if (i < std::max(first, 0) || i >= last) {
            lines.append(line.toString());
            return;
        }
        if (nocase::contains(line, u"<SCRIPT") || nocase::contains(line, u"<STYLE"))
            copy = false;
        if (nocase::equal(line, u"</SCRIPT>") || nocase::equal(line, u"</STYLE>")) {
            copy = true;
        } else if (copy) {
            const QStringView part = nocase::trimmedView(line);
            std::memmove(out + written, part.data(), size_t(part.size()) * sizeof(QChar));
            written += part.size();
            if (written > 0 && out[written - 1] == u'"')
                out[written++] = u' ';
            lines.append(QString());
            if (!anyJoined) {
                m_host.setStatus(2, QStringLiteral("Completing "));
                anyJoined = true;
            }
            m_host.letMessagesThrough();
            return;
        }
        lines.append(line.toString());
    });
    text.truncate(written);
    QString joined = std::move(text);
    m_buffer.setLines(std::move(lines));

    joined = dropBlanksBefore(std::move(joined), u'<');
    m_host.letMessagesThrough();
    joined = dropBlanksBefore(std::move(joined), u'=');
    m_host.letMessagesThrough();
    joined = dropBlanksAfter(std::move(joined), u'=');
    m_host.letMessagesThrough();
    joined = shrinkBlanksAfter(std::move(joined), QStringLiteral("<META"));
    joined = shrinkBlanksAfter(std::move(joined), QStringLiteral("<LINK"));
    m_host.letMessagesThrough();

    m_host.setStatus(2, QStringLiteral("Completing <Head> section formatting"));
    m_host.letMessagesThrough();
    m_buffer.insertLines(first, splitBetweenTags(joined));
}

void HeadFormatter::PositionTitleLine()
{
    const int target = m_buffer.lineIndex(kHead) + 1;
    const int end = m_buffer.lineIndex(kHeadEnd);
    for (int i = target; i < end; ++i) {
        if (m_buffer.lineContains(i, QStringLiteral("<Title>"))) {
            m_buffer.moveLine(i, target);
            return;
        }
    }
}

void HeadFormatter::PositionLines()
{
    const int start = m_buffer.lineIndex(QStringLiteral("<head>")) + 2;
    const int end = m_buffer.lineIndex(QStringLiteral("</head>"));
    if (start >= end)
        return;
    const QStringList &lines = m_buffer.lines();
    // Each line's group is told once; the lines then go straight into their new order, in one
    // list made at its full size (no list per group, none that grows).
    enum Group : char { Dropped, Pics, Meta, Other };
    std::vector<char> group(size_t(end - start));
    for (int i = start; i < end; ++i) {
        const QString &line = lines[i];
        group[size_t(i - start)] = nocase::contains(line, u"<meta http-equiv=\"PICS-Label\"") ? Pics
                                   : nocase::contains(line, u"<meta")                      ? Meta
                                   : !line.isEmpty()                                      ? Other
                                                                                          : Dropped;
    }
    QStringList out;
    out.reserve(lines.size());
    for (int i = 0; i < start; ++i)
        out.append(lines[i]);
    for (int i = end - 1; i >= start; --i) // the PICS-Label lines in reverse order
        if (group[size_t(i - start)] == Pics)
            out.append(lines[i]);
    for (const char wanted : {Meta, Other})
        for (int i = start; i < end; ++i)
            if (group[size_t(i - start)] == wanted)
                out.append(lines[i]);
    for (qsizetype i = end; i < lines.size(); ++i)
        out.append(lines[i]);
    m_buffer.setLines(std::move(out));
}
