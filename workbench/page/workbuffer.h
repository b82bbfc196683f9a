// The work buffer of the head reader and the meta tag analysis, with the fast unit scan and the
// comparisons without regard to case that its searches rest on.
#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtAlgorithms>
#include <functional>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Position of the first unit c at or after from, or -1: the scan that every search of the work
// buffer rests on. Eight units are compared at a time, inline, so a search that stops often
// (once per line or per tag) pays nothing for a call into the library at each stop.
inline qsizetype findUnit(QStringView text, QChar c, qsizetype from = 0)
{
    const char16_t *d = text.utf16();
    const qsizetype n = text.size();
    const char16_t u = c.unicode();
    qsizetype i = from < 0 ? 0 : from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(u));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        if (const uint mask = uint(_mm_movemask_epi8(_mm_cmpeq_epi16(v, wanted))))
            return i + (qCountTrailingZeroBits(mask) >> 1);
    }
#endif
    for (; i < n; ++i)
        if (d[i] == u)
            return i;
    return -1;
}

// Position of the first line break (CR or LF) at or after from, or -1; the same scan as findUnit.
inline qsizetype findLineBreak(QStringView text, qsizetype from = 0)
{
    const char16_t *d = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = from < 0 ? 0 : from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(short(u'\r'));
    const __m128i lf = _mm_set1_epi16(short(u'\n'));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        if (const uint mask = uint(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)))))
            return i + (qCountTrailingZeroBits(mask) >> 1);
    }
#endif
    for (; i < n; ++i)
        if (d[i] == u'\r' || d[i] == u'\n')
            return i;
    return -1;
}

// Every line break of text written as CR LF, as a plain-text editor loads a text: a CR LF pair
// stays, a lone CR and a lone LF each become CR LF. Text that has no other breaks comes back as
// it is, not copied.
QString plainTextBreaks(QString text);

// Letters compared without regard to case, one UTF-16 unit at a time, so that a position in a
// folded text is the same position in the text itself.
namespace nocase {
inline QChar fold(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? QChar(char16_t(u + 32)) : c;
    if (c.isSurrogate())
        return c;
    return QChar(QChar::toCaseFolded(u));
}
inline bool equal(QChar a, QChar b) { return a == b || fold(a) == fold(b); }
bool equal(QStringView a, QStringView b);
// Each unit folded; same length as the text.
QString folded(QStringView text);
// First occurrence of needle that starts at or after from and ends at or before to; -1 when none.
qsizetype indexOf(QStringView text, QStringView needle, qsizetype from = 0,
                  qsizetype to = std::numeric_limits<qsizetype>::max());
inline bool contains(QStringView text, QStringView needle) { return indexOf(text, needle) >= 0; }
// Trims the characters with codes up to 32 (the blank and the controls) at both ends.
QString trimmed(QStringView text);
QStringView trimmedView(QStringView text);
} // namespace nocase

// The work buffer of the head reader and the meta tag analysis: plain text kept as lines. Its
// text is every line followed by CR LF; positions count characters of that text.
class WorkBuffer
{
public:
    void clear();
    bool isEmpty() const { return text().isEmpty(); }

    // Takes text whose lines are separated by CR LF (one CR LF at the very end ends the last line).
    // A lone CR or LF stays inside its line.
    void setText(QString text);
    // Loads a page as a plain-text editor would: CR LF, a lone CR and a lone LF all end a line.
    void loadPlainText(QString text);
    const QString &text() const;
    // True when every CR in text is followed by an LF and every LF follows a CR.
    static bool onlyCrLfBreaks(QStringView text);
    // The same for the buffer's text; known without a look at the text after a load.
    bool hasOnlyCrLfBreaks() const;
    qsizetype length() const { return text().size(); }

    int lineCount() const { return int(lines().size()); }
    QString line(int index) const;
    // Position in the text where the line index begins (the text's length past the last line).
    qsizetype lineStart(int index) const;
    const QStringList &lines() const;
    // Hands every line in turn to visit, as a view of the buffer (valid during the call): no
    // line is copied, and no list of them is made.
    void forEachLine(const std::function<void(QStringView)> &visit) const;
    // The same for a text of the buffer's form: lines ended by CR LF.
    static void forEachLineOf(QStringView text, const std::function<void(QStringView)> &visit);
    // Hands the text over and leaves the buffer empty.
    QString takeText();
    void setLines(QStringList lines);

    static constexpr qsizetype End = std::numeric_limits<qsizetype>::max();
    // Position of the first occurrence of s lying wholly between from and to (to excluded),
    // letters compared without regard to case; -1 when there is none. A range that lies before
    // the start or past the end of the text is cut to the text.
    qsizetype find(const QString &s, qsizetype from = 0, qsizetype to = End) const;
    // Index of the first line equal to s as a whole, without regard to case; -1 when none.
    int lineIndex(const QString &s) const;
    bool lineContains(int index, const QString &s) const;

    // Keeps the first length characters of the text (and a CR LF after them); in place.
    void truncate(qsizetype length);
    // Puts s in place of length characters at pos; a CR LF in s starts a new line.
    void replace(qsizetype pos, qsizetype length, const QString &s);
    // Inserts s as new lines before the line index (at the end when index equals the count).
    void insertLine(int index, const QString &s);
    // Inserts the lines given before the line index.
    void insertLines(int index, const QStringList &parts);
    void deleteLine(int index);
    void emptyLine(int index);
    // Moves the line from to the index to, as a list's move does; the lines between shift by one.
    void moveLine(int from, int to);

private:
    // The text and its lines, each made from the other when first asked for, so that a large page
    // that is only searched and cut is never split into lines.
    QStringList &editLines();
    // The line at index as a view of the buffer (valid until the next change).
    QStringView lineView(int index) const;
    // The text changed: a remembered line start no longer holds.
    void forgetLineStart() const { m_knownLine = 0, m_knownStart = 0; }
    mutable QStringList m_lines;
    mutable QString m_text;
    mutable bool m_linesValid = true;
    mutable bool m_textValid = true;
    bool m_onlyCrLf = true; // known: every break of the text is CR LF (false: not known)
    // While only the text is at hand: where the line last asked for begins. A pass over the lines
    // in order goes on from there, so it reads the text once rather than from its start per line.
    mutable int m_knownLine = 0;
    mutable qsizetype m_knownStart = 0;
};
