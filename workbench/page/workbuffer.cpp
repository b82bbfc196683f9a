// The work buffer of the head reader and the analysis, and its searches without regard to case.
#include "workbuffer.h"

#include <algorithm>

namespace nocase {
bool equal(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!equal(a[i], b[i]))
            return false;
    return true;
}

QString folded(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = fold(text[i]);
    return out;
}

namespace {
// A unit that matches only itself without regard to case: an ASCII character other than a
// letter (no other character folds to one of these).
bool caseless(QChar c) { return c.unicode() < 0x80 && !((c.unicode() | 0x20) >= 'a' && (c.unicode() | 0x20) <= 'z'); }

// The unit of the needle to look for first. findUnit scans for a single unit eight at a time,
// so the scan costs little per character; among the caseless units, one that is rare in markup
// ("/" in a closing tag) leaves fewer places to compare than "<", ">", "=", quotes or blanks.
qsizetype anchorOf(QStringView needle)
{
    qsizetype common = -1;
    for (qsizetype k = 0; k < needle.size(); ++k) {
        const QChar c = needle[k];
        if (!caseless(c))
            continue;
        if (c != u'<' && c != u'>' && c != u'=' && c != u'"' && c != u' ')
            return k;
        if (common < 0 || (needle[common] == u' ' && c != u' '))
            common = k;
    }
    return common;
}

bool equalAt(const QChar *at, QStringView needle)
{
    for (qsizetype k = 0; k < needle.size(); ++k)
        if (!equal(at[k], needle[k]))
            return false;
    return true;
}
} // namespace

qsizetype indexOf(QStringView text, QStringView needle, qsizetype from, qsizetype to)
{
    if (from < 0)
        from = 0;
    if (to > text.size())
        to = text.size();
    const qsizetype n = needle.size();
    if (n == 0)
        return from <= to ? from : -1;
    if (to - from < n)
        return -1;
    const QChar *d = text.data();
    const qsizetype a = anchorOf(needle);
    if (a >= 0) {
        // Only places where the anchor stands can start a match.
        const QStringView anchors = text.first(to - n + a + 1);
        const QChar anchor = needle[a];
        for (qsizetype i = from + a; (i = findUnit(anchors, anchor, i)) >= 0; ++i)
            if (equalAt(d + i - a, needle))
                return i - a;
        return -1;
    }
    const QChar first = fold(needle[0]);
    // The first unit is compared against both of its ASCII cases directly: the scan for it is
    // where almost all the time goes.
    const bool ascii = first.unicode() < 0x80;
    const QChar upper = ascii && first >= u'a' && first <= u'z' ? QChar(char16_t(first.unicode() - 32)) : first;
    for (qsizetype i = from; i + n <= to; ++i) {
        const QChar c = d[i];
        if (ascii ? (c != first && c != upper) : fold(c) != first)
            continue;
        if (equalAt(d + i, needle))
            return i;
    }
    return -1;
}

QStringView trimmedView(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 32)
        ++b;
    while (e > b && text[e - 1].unicode() <= 32)
        --e;
    return text.sliced(b, e - b);
}

QString trimmed(QStringView text) { return trimmedView(text).toString(); }
} // namespace nocase

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Position of the first CR LF at or after from, or -1. A lone LF stays inside its line: look for
// each LF (a fast single-unit search) and take it only after a CR.
qsizetype nextCrLf(QStringView text, qsizetype from)
{
    for (qsizetype p = from; (p = findUnit(text, u'\n', p)) >= 0; ++p)
        if (p > from && text[p - 1] == u'\r')
            return p - 1;
    return -1;
}

// Splits at CR LF only. With endEndsLine, one CR LF at the end ends the last line rather than
// starting another (the buffer's text); without it, it is split like QString::split.
QStringList splitCrLf(const QString &text, bool endEndsLine = true)
{
    QStringList lines;
    if (text.isEmpty())
        return endEndsLine ? lines : QStringList{QString()};
    qsizetype start = 0;
    for (;;) {
        const qsizetype p = nextCrLf(text, start);
        if (p < 0) {
            lines.append(text.mid(start));
            break;
        }
        lines.append(text.mid(start, p - start));
        start = p + 2;
        if (start == text.size()) {
            if (!endEndsLine)
                lines.append(QString());
            break;
        }
    }
    return lines;
}
} // namespace

namespace {
// Position of the first lone CR or lone LF, or -1: one scan that stops once per line.
qsizetype firstLoneBreak(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype p = 0; (p = findLineBreak(text, p)) >= 0; p += 2)
        if (text[p] == u'\n' || p + 1 >= n || text[p + 1] != u'\n')
            return p;
    return -1;
}
} // namespace

QString plainTextBreaks(QString text)
{
    const qsizetype first = firstLoneBreak(text);
    if (first < 0)
        return text;
    const qsizetype n = text.size();
    QString out;
    out.reserve(n + n / 32 + 2);
    const QChar *s = text.constData();
    out.append(s, first);
    qsizetype run = first; // start of the run of characters copied as they are
    for (qsizetype i = first; (i = findLineBreak(text, i)) >= 0; ++i) {
        out.append(s + run, i - run);
        out += kCrLf;
        if (s[i] == u'\r' && i + 1 < n && s[i + 1] == u'\n')
            ++i;
        run = i + 1;
    }
    out.append(s + run, n - run);
    return out;
}

void WorkBuffer::clear()
{
    m_lines.clear();
    m_text.clear();
    m_linesValid = m_textValid = true;
    m_onlyCrLf = true;
    forgetLineStart();
}

void WorkBuffer::setText(QString text)
{
    m_text = std::move(text);
    if (!m_text.isEmpty() && !m_text.endsWith(kCrLf))
        m_text += kCrLf;
    m_textValid = true;
    m_linesValid = false;
    m_onlyCrLf = false;
    forgetLineStart();
}

bool WorkBuffer::onlyCrLfBreaks(QStringView text) { return firstLoneBreak(text) < 0; }

bool WorkBuffer::hasOnlyCrLfBreaks() const { return m_onlyCrLf || onlyCrLfBreaks(text()); }

void WorkBuffer::loadPlainText(QString text)
{
    // Text that is already as a plain-text editor would hold it is taken over, not copied.
    setText(plainTextBreaks(std::move(text)));
    m_onlyCrLf = true;
}

const QString &WorkBuffer::text() const
{
    if (!m_textValid) {
        qsizetype total = 0;
        for (const QString &l : m_lines)
            total += l.size() + 2;
        m_text.clear();
        m_text.reserve(total);
        for (const QString &l : m_lines) {
            m_text += l;
            m_text += kCrLf;
        }
        m_textValid = true;
        forgetLineStart();
    }
    return m_text;
}

const QStringList &WorkBuffer::lines() const
{
    if (!m_linesValid) {
        m_lines = splitCrLf(m_text);
        m_linesValid = true;
    }
    return m_lines;
}

QStringList &WorkBuffer::editLines()
{
    lines();
    m_textValid = false;
    m_text.clear();
    m_onlyCrLf = false;
    forgetLineStart();
    return m_lines;
}

void WorkBuffer::setLines(QStringList lines)
{
    m_lines = std::move(lines);
    m_linesValid = true;
    m_textValid = false;
    m_onlyCrLf = false;
}

qsizetype WorkBuffer::find(const QString &s, qsizetype from, qsizetype to) const
{
    return nocase::indexOf(text(), s, from, to);
}

// While only the text is at hand (after an edit of the text), the line operations work on it
// directly rather than split a large text into lines for one look-up.

int WorkBuffer::lineIndex(const QString &s) const
{
    if (m_linesValid) {
        const QStringList &all = m_lines;
        for (int i = 0; i < all.size(); ++i)
            if (nocase::equal(all[i], s))
                return i;
        return -1;
    }
    // A line equal to s is an occurrence of s that starts the text or follows a CR LF, and is
    // followed by a CR LF (the text ends with one). s itself holds no CR LF.
    const QString &t = m_text;
    if (s.contains(kCrLf))
        return lines().indexOf(s); // not reached by the steps; kept exact all the same
    const qsizetype n = s.size();
    qsizetype found = -1;
    if (n == 0) {
        for (qsizetype p = 0; p < t.size();) {
            const qsizetype e = nextCrLf(t, p);
            if (e == p) {
                found = p;
                break;
            }
            if (e < 0)
                break;
            p = e + 2;
        }
    } else {
        for (qsizetype p = 0; (p = nocase::indexOf(t, s, p)) >= 0; ++p) {
            const bool starts = p == 0 || (p >= 2 && t[p - 2] == u'\r' && t[p - 1] == u'\n');
            const bool ends = p + n == t.size() || (p + n + 1 < t.size() && t[p + n] == u'\r' && t[p + n + 1] == u'\n');
            if (starts && ends) {
                found = p;
                break;
            }
        }
    }
    if (found < 0)
        return -1;
    int index = 0;
    for (qsizetype p = 0; (p = nextCrLf(QStringView(t).first(found), p)) >= 0; p += 2)
        ++index;
    return index;
}

qsizetype WorkBuffer::lineStart(int index) const
{
    if (m_linesValid) {
        qsizetype pos = 0;
        for (int i = 0; i < index && i < m_lines.size(); ++i)
            pos += m_lines[i].size() + 2;
        return pos;
    }
    if (index < m_knownLine)
        forgetLineStart();
    qsizetype pos = m_knownStart;
    for (int i = m_knownLine; i < index; ++i) {
        const qsizetype p = nextCrLf(m_text, pos);
        if (p < 0)
            return m_text.size(); // past the last line: nothing to remember
        pos = p + 2;
    }
    m_knownLine = index;
    m_knownStart = pos;
    return pos;
}

QStringView WorkBuffer::lineView(int index) const
{
    if (index < 0)
        return {};
    if (m_linesValid)
        return index < m_lines.size() ? QStringView(m_lines[index]) : QStringView();
    const qsizetype start = lineStart(index);
    if (start >= m_text.size())
        return {};
    const qsizetype end = nextCrLf(m_text, start);
    return QStringView(m_text).sliced(start, (end < 0 ? m_text.size() : end) - start);
}

QString WorkBuffer::line(int index) const
{
    if (m_linesValid)
        return m_lines.value(index);
    return lineView(index).toString();
}

void WorkBuffer::forEachLine(const std::function<void(QStringView)> &visit) const
{
    if (m_linesValid) {
        for (const QString &line : m_lines)
            visit(line);
        return;
    }
    forEachLineOf(m_text, visit);
}

void WorkBuffer::forEachLineOf(QStringView t, const std::function<void(QStringView)> &visit)
{
    for (qsizetype pos = 0; pos < t.size();) {
        const qsizetype end = nextCrLf(t, pos);
        if (end < 0) {
            visit(t.sliced(pos));
            break;
        }
        visit(t.sliced(pos, end - pos));
        pos = end + 2;
    }
}

QString WorkBuffer::takeText()
{
    text();
    QString out = std::move(m_text);
    clear();
    return out;
}

bool WorkBuffer::lineContains(int index, const QString &s) const
{
    if (index < 0 || (m_linesValid ? index >= m_lines.size() : lineStart(index) >= m_text.size()))
        return false;
    return nocase::contains(lineView(index), s);
}

void WorkBuffer::truncate(qsizetype length)
{
    text();
    m_text.truncate(std::max<qsizetype>(length, 0)); // a text held by nobody else is cut where it is
    // A cut between CR and LF leaves a lone CR; any other cut keeps the breaks as they were.
    if (m_text.endsWith(u'\r'))
        m_onlyCrLf = false;
    if (!m_text.isEmpty() && !m_text.endsWith(kCrLf))
        m_text += kCrLf;
    m_linesValid = false;
    forgetLineStart();
}

void WorkBuffer::replace(qsizetype pos, qsizetype length, const QString &s)
{
    text();
    pos = qBound<qsizetype>(0, pos, m_text.size());
    length = qBound<qsizetype>(0, length, m_text.size() - pos);
    m_text.replace(pos, length, s); // in place: the rest of a large text is moved, not copied twice
    if (!m_text.isEmpty() && !m_text.endsWith(kCrLf))
        m_text += kCrLf;
    m_linesValid = false;
    m_onlyCrLf = false;
    forgetLineStart();
}

void WorkBuffer::insertLine(int index, const QString &s)
{
    insertLines(index, splitCrLf(s, false));
}

void WorkBuffer::insertLines(int index, const QStringList &parts)
{
    QStringList &all = editLines();
    index = qBound(0, index, int(all.size()));
    // In place: the lines after index move up once, within the list's room when it has enough.
    all.insert(index, parts.size(), QString());
    std::copy(parts.cbegin(), parts.cend(), all.begin() + index);
}

void WorkBuffer::deleteLine(int index)
{
    if (index < 0 || index >= lineCount())
        return;
    editLines().removeAt(index);
}

void WorkBuffer::emptyLine(int index)
{
    if (index < 0 || index >= lineCount())
        return;
    editLines()[index].clear();
}

void WorkBuffer::moveLine(int from, int to)
{
    if (from == to || from < 0 || to < 0)
        return;
    if (m_linesValid) {
        if (from < m_lines.size() && to < m_lines.size())
            editLines().move(from, to);
        return;
    }
    // Only the lines from one index to the other turn round, in the text itself: a large text is
    // neither split into lines nor copied for it.
    auto lineEnd = [this](qsizetype start) {
        const qsizetype crLf = nextCrLf(m_text, start);
        return crLf < 0 ? m_text.size() : crLf + 2;
    };
    const qsizetype fromStart = lineStart(from);
    const qsizetype toStart = lineStart(to);
    if (fromStart >= m_text.size() || toStart >= m_text.size())
        return;
    QChar *d = m_text.data();
    if (to < from)
        std::rotate(d + toStart, d + fromStart, d + lineEnd(fromStart));
    else
        std::rotate(d + fromStart, d + lineEnd(fromStart), d + lineEnd(toStart));
    forgetLineStart();
}
