// Plain-text boxes: their text taken out exactly, plain text put on the clipboard, and the box
// that holds lines of any length.
#include "textedit.h"
#include "printing.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>

namespace {
// In the document's raw text and in a cursor's selection, a paragraph break is U+2029; a line
// separator typed or loaded into a paragraph stays U+2028 and is left alone.
QString withLineBreaks(QString text, QStringView lineBreak)
{
    return text.replace(QChar::ParagraphSeparator, lineBreak.toString());
}

// Every block costs memory and time to build and to lay out again when the width changes,
// shown or not: a text of many short lines puts them together in blocks of up to a layout
// piece, joined by line separators that stand for its line ends (the line marks). A text of
// few lines keeps a block each, as the user makes them.
constexpr qsizetype kManyLines = 1000;

// The text as the document takes it, lines separated by LF: long lines cut into pieces (an LF
// at each cut, its position to pieceBreaks) and, in a text of many lines, short lines joined (a
// U+2028 in place of the LF, its position to lineMarks).
QString documentText(const QString &text, QList<int> *pieceBreaks, QList<int> *lineMarks)
{
    QList<qsizetype> breaks;
    QString out = cutLongLines(text, &breaks);
    for (const qsizetype b : breaks)
        *pieceBreaks << int(b);
    if (out.count(QLatin1Char('\n')) - breaks.size() <= kManyLines)
        return out;
    auto nextBreak = breaks.cbegin();
    qsizetype blockStart = 0;
    for (qsizetype i = out.indexOf(QLatin1Char('\n')); i >= 0; i = out.indexOf(QLatin1Char('\n'), i + 1)) {
        if (nextBreak != breaks.cend() && *nextBreak == i) {
            ++nextBreak;
            blockStart = i + 1;
            continue;
        }
        qsizetype lineEnd = out.indexOf(QLatin1Char('\n'), i + 1);
        if (lineEnd < 0)
            lineEnd = out.size();
        if (lineEnd - blockStart > kLayoutPieceLength) {
            blockStart = i + 1;
            continue;
        }
        out[i] = QChar::LineSeparator;
        *lineMarks << int(i);
    }
    return out;
}

// Keeps the positions of the marks (special characters at those positions) over a change of
// the document: the marks after it move, those it removed go. True when the marks ran out.
bool keepMarks(QList<int> &marks, const QTextDocument *document, QChar mark, int position, int removed, int added)
{
    auto first = std::lower_bound(marks.begin(), marks.end(), position);
    auto last = std::lower_bound(first, marks.end(), position + removed);
    if (first == marks.end())
        return false;
    // A change of formats reports its range as removed and added again: its marks stay.
    if (removed == added) {
        for (auto it = first; it != last; ++it)
            if (document->characterAt(*it) != mark)
                *it = -1;
    } else {
        std::fill(first, last, -1);
    }
    for (auto it = last; it != marks.end(); ++it)
        *it += added - removed;
    marks.removeAll(-1);
    return marks.isEmpty();
}
} // namespace

namespace {
// Beside a box filled by setExactText: the text given, and the document's raw text it became.
const char kGivenText[] = "sembritGivenText";
const char kShownText[] = "sembritShownText";

// A given text's own line breaks (CR LF, CR, LF), which its box holds as paragraph breaks.
QString withGivenLineBreaks(const QString &text, QStringView lineBreak)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            out += c;
            continue;
        }
        out += lineBreak;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return out;
}
} // namespace

QString exactText(const QPlainTextEdit *edit, QStringView lineBreak)
{
    QString raw = edit->document()->toRawText();
    const QVariant given = edit->property(kGivenText);
    if (given.isValid() && edit->property(kShownText).toString() == raw)
        return withGivenLineBreaks(given.toString(), lineBreak);
    return withLineBreaks(std::move(raw), lineBreak);
}

void setExactText(QPlainTextEdit *edit, const QString &text)
{
    edit->setPlainText(text);
    edit->setProperty(kGivenText, text);
    edit->setProperty(kShownText, edit->document()->toRawText());
}

void copyPlainText(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    QApplication::clipboard()->setMimeData(data);
}

LongLineTextEdit::LongLineTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) { contentsChanged(position, removed, added); });
}

void LongLineTextEdit::setLongLineText(const QString &text)
{
    m_pieceBreaks.clear();
    m_lineMarks.clear();
    QList<int> pieceBreaks, lineMarks;
    setPlainText(documentText(text, &pieceBreaks, &lineMarks));
    m_pieceBreaks = std::move(pieceBreaks);
    m_lineMarks = std::move(lineMarks);
    marksChanged();
}

void LongLineTextEdit::appendLongLines(const QString &text)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The new block's separator stands at the old end; the text follows it.
    const int base = cursor.position() + 1;
    QList<int> pieceBreaks, lineMarks;
    const QString shown = documentText(text, &pieceBreaks, &lineMarks);
    cursor.insertBlock();
    cursor.insertText(shown);
    for (const int b : pieceBreaks)
        m_pieceBreaks << base + b;
    for (const int m : lineMarks)
        m_lineMarks << base + m;
    marksChanged();
}

void LongLineTextEdit::marksChanged()
{
    // Undo would put a deleted piece break or line mark back as a character of the text.
    setUndoRedoEnabled(m_pieceBreaks.isEmpty() && m_lineMarks.isEmpty());
}

void LongLineTextEdit::contentsChanged(int position, int removed, int added)
{
    const bool breaksGone = keepMarks(m_pieceBreaks, document(), QChar::ParagraphSeparator, position, removed, added);
    const bool marksGone = keepMarks(m_lineMarks, document(), QChar::LineSeparator, position, removed, added);
    if (breaksGone || marksGone)
        marksChanged();
}

QString LongLineTextEdit::withoutMarks(const QString &raw, int from, QStringView lineBreak) const
{
    if (m_pieceBreaks.isEmpty() && m_lineMarks.isEmpty())
        return withLineBreaks(raw, lineBreak);
    QString out;
    out.reserve(raw.size());
    auto piece = std::lower_bound(m_pieceBreaks.cbegin(), m_pieceBreaks.cend(), from);
    auto mark = std::lower_bound(m_lineMarks.cbegin(), m_lineMarks.cend(), from);
    auto isAt = [](auto &it, const QList<int> &marks, int position) {
        while (it != marks.cend() && *it < position)
            ++it;
        return it != marks.cend() && *it == position;
    };
    qsizetype copied = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != QChar::ParagraphSeparator && c != QChar::LineSeparator)
            continue;
        const int position = from + int(i);
        const bool lineEnd = c == QChar::ParagraphSeparator ? !isAt(piece, m_pieceBreaks, position) : isAt(mark, m_lineMarks, position);
        if (c == QChar::LineSeparator && !lineEnd)
            continue; // a character of the text
        out += QStringView(raw).mid(copied, i - copied);
        copied = i + 1;
        if (lineEnd)
            out += lineBreak;
    }
    out += QStringView(raw).mid(copied);
    return out;
}

QString LongLineTextEdit::heldText(QStringView lineBreak) const
{
    return withoutMarks(document()->toRawText(), 0, lineBreak);
}

void LongLineTextEdit::copySelection() const
{
    if (textCursor().hasSelection())
        copyPlainText(selectedHeldText(m_copyLineBreak));
}

QString LongLineTextEdit::selectedHeldText(QStringView lineBreak) const
{
    const QTextCursor c = textCursor();
    return withoutMarks(c.selectedText(), c.selectionStart(), lineBreak);
}

QMimeData *LongLineTextEdit::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(selectedHeldText(m_copyLineBreak));
    return data;
}
