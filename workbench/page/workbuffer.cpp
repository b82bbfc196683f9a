#include "workbuffer.h"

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

qsizetype indexOf(QStringView text, QStringView needle, qsizetype from, qsizetype to)
{
    if (from < 0)
        from = 0;
    if (to > text.size())
        to = text.size();
    const qsizetype n = needle.size();
    if (n == 0)
        return from <= to ? from : -1;
    const QChar first = fold(needle[0]);
    // The first unit is compared against both of its ASCII cases directly: the scan for it is
    // where almost all the time goes.
    const bool ascii = first.unicode() < 0x80;
    const QChar upper = ascii && first >= u'a' && first <= u'z' ? QChar(char16_t(first.unicode() - 32)) : first;
    const QChar *d = text.data();
    for (qsizetype i = from; i + n <= to; ++i) {
        const QChar c = d[i];
        if (ascii ? (c != first && c != upper) : fold(c) != first)
            continue;
        qsizetype k = 1;
        while (k < n && equal(text[i + k], needle[k]))
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

QString trimmed(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 32)
        ++b;
    while (e > b && text[e - 1].unicode() <= 32)
        --e;
    return text.sliced(b, e - b).toString();
}
} // namespace nocase

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Splits at CR LF only; one CR LF at the end ends the last line rather than starting another.
QStringList splitCrLf(const QString &text)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype p = text.indexOf(kCrLf, start);
        if (p < 0) {
            lines.append(text.mid(start));
            break;
        }
        lines.append(text.mid(start, p - start));
        start = p + 2;
        if (start == text.size())
            break;
    }
    return lines;
}
} // namespace

void WorkBuffer::clear()
{
    m_lines.clear();
    m_text.clear();
    m_linesValid = m_textValid = true;
}

void WorkBuffer::setText(const QString &text)
{
    m_text = text;
    if (!m_text.isEmpty() && !m_text.endsWith(kCrLf))
        m_text += kCrLf;
    m_textValid = true;
    m_linesValid = false;
}

void WorkBuffer::loadPlainText(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 32 + 2);
    const qsizetype n = text.size();
    const QChar *s = text.constData();
    qsizetype run = 0; // start of the run of characters copied as they are
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c != u'\r' && c != u'\n')
            continue;
        out.append(s + run, i - run);
        out += kCrLf;
        if (c == u'\r' && i + 1 < n && s[i + 1] == u'\n')
            ++i;
        run = i + 1;
    }
    out.append(s + run, n - run);
    setText(out);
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
    return m_lines;
}

void WorkBuffer::setLines(QStringList lines)
{
    m_lines = std::move(lines);
    m_linesValid = true;
    m_textValid = false;
}

qsizetype WorkBuffer::find(const QString &s, qsizetype from, qsizetype to) const
{
    return nocase::indexOf(text(), s, from, to);
}

int WorkBuffer::lineIndex(const QString &s) const
{
    const QStringList &all = lines();
    for (int i = 0; i < all.size(); ++i)
        if (nocase::equal(all[i], s))
            return i;
    return -1;
}

bool WorkBuffer::lineContains(int index, const QString &s) const
{
    const QStringList &all = lines();
    return index >= 0 && index < all.size() && nocase::contains(all[index], s);
}

void WorkBuffer::replace(qsizetype pos, qsizetype length, const QString &s)
{
    const QString &t = text();
    pos = qBound<qsizetype>(0, pos, t.size());
    length = qBound<qsizetype>(0, length, t.size() - pos);
    setText(t.left(pos) + s + t.mid(pos + length));
}

void WorkBuffer::insertLine(int index, const QString &s)
{
    QStringList &all = editLines();
    index = qBound(0, index, int(all.size()));
    const QStringList parts = s.split(kCrLf);
    QStringList out;
    out.reserve(all.size() + parts.size());
    out.append(all.mid(0, index));
    out.append(parts);
    out.append(all.mid(index));
    all = std::move(out);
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
