// Plain-text boxes: their text taken out exactly, plain text put on the clipboard, and the box
// that holds lines of any length.
#include "textedit.h"
#include "printing.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <array>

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

// What the document's character formats say of its breaks. A paragraph break (the character
// that starts a block, whose format is the block's char format) is a piece break, none of the
// text, or a line end; a line separator is a line end (of joined lines) unless it is a
// character of the text. A line end the text came with carries its form. These are kept on the
// characters, not on the blocks: a removal that starts at a block's start keeps the format of
// the last block it reaches, while each break keeps its own character format.
constexpr int kPiece = QTextFormat::UserProperty + 1;
constexpr int kForm = QTextFormat::UserProperty + 2;
constexpr int kLiteral = QTextFormat::UserProperty + 3;
// The forms a line end the text came with may take, by their number; 0 is a new one.
constexpr std::array<QStringView, 7> kForms = {u"", u"\r\n", u"\r", u"\n", u"\u2029", u"\ufdd0", u"\ufdd1"};
constexpr char kNewEnd = 0, kCrLf = 1, kCr = 2, kLf = 3;

// A character format that says one thing of a break; none for a new line end.
QTextCharFormat breakFormat(int property, int value)
{
    QTextCharFormat format;
    if (value != 0)
        format.setProperty(property, value);
    return format;
}

// The text with every line end as one LF, and the form of each to forms when asked. Whatever
// the document would take as a paragraph break is a line end here, so that positions in the
// result are the document's.
QString lineFeedsOnly(const QString &text, QByteArray *forms)
{
    // A character that makes a line end by itself: its form, else kNewEnd.
    auto form = [](QChar c) -> char {
        for (char f = kCr; f < char(kForms.size()); ++f)
            if (kForms[f].front() == c)
                return f;
        return kNewEnd;
    };
    if (std::none_of(text.cbegin(), text.cend(), [&](QChar c) { return c != u'\n' && form(c) != kNewEnd; })) {
        if (forms)
            forms->fill(kLf, text.count(QLatin1Char('\n')));
        return text;
    }
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char f = form(text[i]);
        if (f == kNewEnd) {
            out += text[i];
            continue;
        }
        if (f == kCr && i + 1 < text.size() && text[i + 1] == u'\n') {
            f = kCrLf;
            ++i;
        }
        out += QLatin1Char('\n');
        if (forms)
            forms->append(f);
    }
    return out;
}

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

// The text setExactText gave the box, while the box still shows it as it was then; null after an
// edit or without it. raw gets the document's raw text.
QString unchangedGivenText(const QPlainTextEdit *edit, QString *raw)
{
    *raw = edit->document()->toRawText();
    const QVariant given = edit->property(kGivenText);
    return given.isValid() && edit->property(kShownText).toString() == *raw ? given.toString() : QString();
}
} // namespace

QString exactText(const QPlainTextEdit *edit, QStringView lineBreak)
{
    QString raw;
    const QString given = unchangedGivenText(edit, &raw);
    if (!given.isNull())
        return withGivenLineBreaks(given, lineBreak);
    // A long-line box's piece breaks are no line breaks.
    if (const auto *box = qobject_cast<const LongLineTextEdit *>(edit))
        return box->heldText(lineBreak);
    return withLineBreaks(std::move(raw), lineBreak);
}

QString givenText(const QPlainTextEdit *edit, QStringView lineBreak)
{
    QString raw;
    const QString given = unchangedGivenText(edit, &raw);
    if (!given.isNull())
        return given;
    // Edited: a long-line box still knows the form of each line end the text came with.
    if (const auto *box = qobject_cast<const LongLineTextEdit *>(edit))
        return box->textWithOwnLineEnds(lineBreak);
    return withLineBreaks(std::move(raw), lineBreak);
}

void setExactText(QPlainTextEdit *edit, const QString &text)
{
    if (auto *box = qobject_cast<LongLineTextEdit *>(edit))
        box->setLongLineText(text);
    else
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
    // A change that leaves a block longer than a layout piece (typing, a deleted line end) is
    // cut once the edit is done.
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        if (m_inserting)
            return;
        const int last = document()->characterCount() - 1;
        int from = qMin(position, last), to = qMin(position + added, last);
        if (m_grown.isNull()) {
            m_grown = QTextCursor(document());
            QTimer::singleShot(0, this, [this] { cutGrownLines(); });
        } else {
            from = qMin(from, m_grown.selectionStart());
            to = qMax(to, m_grown.selectionEnd());
        }
        m_grown.setPosition(from);
        m_grown.setPosition(to, QTextCursor::KeepAnchor);
    });
}

void LongLineTextEdit::setLongLineText(const QString &text)
{
    const QScopedValueRollback inserting(m_inserting, true);
    const bool undo = document()->isUndoRedoEnabled();
    setPlainText(QString());
    document()->setUndoRedoEnabled(false);
    QTextCursor cursor(document());
    insertLongLines(cursor, text, true);
    document()->setUndoRedoEnabled(undo);
    document()->setModified(false);
    setTextCursor(QTextCursor(document()));
}

void LongLineTextEdit::appendLongLines(const QString &text)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    insertLongLines(cursor, QLatin1Char('\n') + text, true);
}

void LongLineTextEdit::insertLongLines(QTextCursor &cursor, const QString &text, bool ownForms)
{
    QByteArray forms;
    QList<int> pieceBreaks, lineMarks;
    const QString shown = documentText(lineFeedsOnly(text, ownForms ? &forms : nullptr), &pieceBreaks, &lineMarks);
    const QScopedValueRollback inserting(m_inserting, true);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int from = cursor.position();
    const QTextBlockFormat blockFormat = cursor.blockFormat();
    auto piece = pieceBreaks.cbegin();
    auto mark = lineMarks.cbegin();
    qsizetype lineEnds = 0;
    auto nextForm = [&] { return lineEnds < forms.size() ? int(forms[lineEnds++]) : int(kNewEnd); };
    // Characters go in runs of one format; only a line separator needs a format of its own.
    QTextCharFormat run;
    qsizetype runStart = 0;
    auto flush = [&](qsizetype end) {
        if (end > runStart)
            cursor.insertText(shown.mid(runStart, end - runStart), run);
        runStart = end;
    };
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (c == u'\n') {
            flush(i);
            runStart = i + 1;
            const bool isPiece = piece != pieceBreaks.cend() && *piece == i;
            piece += isPiece ? 1 : 0;
            cursor.insertBlock(blockFormat, isPiece ? breakFormat(kPiece, 1) : breakFormat(kForm, nextForm()));
        } else if (c == QChar::LineSeparator) {
            const bool isMark = mark != lineMarks.cend() && *mark == i;
            mark += isMark ? 1 : 0;
            const QTextCharFormat format = isMark ? breakFormat(kForm, nextForm()) : breakFormat(kLiteral, 1);
            if (format != run) {
                flush(i);
                run = format;
            }
        }
    }
    flush(shown.size());
    // The text's first and last lines joined those around the cursor.
    cutBlocks(longBlocks(from, cursor.position()));
    cursor.endEditBlock();
}

QList<int> LongLineTextEdit::longBlocks(int from, int to) const
{
    QList<int> starts;
    const QTextBlock last = document()->findBlock(to);
    for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
        if (block.length() - 1 > kLayoutPieceLength)
            starts.prepend(block.position());
        if (block == last)
            break;
    }
    return starts;
}

void LongLineTextEdit::cutBlocks(const QList<int> &starts)
{
    QTextCursor cursor(document());
    for (const int start : starts) {
        const QTextBlock block = document()->findBlock(start);
        const QTextBlockFormat format = block.blockFormat();
        const QList<qsizetype> cuts = longLineCuts(block.text());
        for (auto cut = cuts.crbegin(); cut != cuts.crend(); ++cut) {
            cursor.setPosition(start + int(*cut));
            cursor.insertBlock(format, breakFormat(kPiece, 1));
        }
    }
}

void LongLineTextEdit::cutGrownLines()
{
    if (m_grown.isNull())
        return;
    const int from = m_grown.selectionStart(), to = m_grown.selectionEnd();
    m_grown = QTextCursor();
    // Undo and redo bring back blocks as they were cut; an edit here would end the redo.
    if (document()->isRedoAvailable())
        return;
    const QList<int> starts = longBlocks(from, to);
    if (starts.isEmpty())
        return;
    // The cut belongs to the edit that made the line long: undo takes back both at once.
    const QScopedValueRollback inserting(m_inserting, true);
    QTextCursor cursor(document());
    cursor.joinPreviousEditBlock();
    cutBlocks(starts);
    cursor.endEditBlock();
}

void LongLineTextEdit::insertLineEnd()
{
    QTextCursor cursor = textCursor();
    cursor.insertBlock(cursor.blockFormat(), QTextCharFormat());
    setTextCursor(cursor);
    ensureCursorVisible();
}

void LongLineTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !(textInteractionFlags() & Qt::TextEditable))
        return;
    const QString text = source->text();
    if (text.isNull())
        return;
    QTextCursor cursor = textCursor();
    insertLongLines(cursor, text, false);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void LongLineTextEdit::keyPressEvent(QKeyEvent *event)
{
    // Enter makes a new line end, whatever the block it breaks was; a line separator typed is a
    // character of the text.
    if (textInteractionFlags() & Qt::TextEditable) {
        if (event->matches(QKeySequence::InsertParagraphSeparator)) {
            insertLineEnd();
            return;
        }
        if (event->matches(QKeySequence::InsertLineSeparator)) {
            QTextCursor cursor = textCursor();
            cursor.insertText(QString(QChar::LineSeparator), breakFormat(kLiteral, 1));
            setTextCursor(cursor);
            ensureCursorVisible();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
    cutGrownLines();
}

QString LongLineTextEdit::held(int from, int to, QStringView lineBreak, bool ownForms) const
{
    auto lineEnd = [&](const QTextFormat &format) {
        const int form = ownForms ? format.intProperty(kForm) : 0;
        return form > 0 && form < int(kForms.size()) ? kForms[form] : lineBreak;
    };
    QString out;
    out.reserve(to - from);
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to; block = block.next()) {
        // The break before the block lies in the range.
        if (block.position() > from && block.charFormat().intProperty(kPiece) == 0)
            out += lineEnd(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int at = fragment.position(); // a search of the document's fragments
            const int start = qMax(from, at);
            const int end = qMin(to, at + fragment.length());
            if (start >= end)
                continue;
            QString text = fragment.text().mid(start - at, end - start);
            const QTextCharFormat format = fragment.charFormat();
            if (format.intProperty(kLiteral) == 0)
                text.replace(QChar::LineSeparator, lineEnd(format).toString());
            out += text;
        }
    }
    return out;
}

QString LongLineTextEdit::heldText(QStringView lineBreak) const
{
    return held(0, document()->characterCount() - 1, lineBreak, false);
}

QString LongLineTextEdit::textWithOwnLineEnds(QStringView newLineEnd) const
{
    return held(0, document()->characterCount() - 1, newLineEnd, true);
}

int LongLineTextEdit::pieceBreaks() const
{
    int breaks = 0;
    for (QTextBlock block = document()->begin().next(); block.isValid(); block = block.next())
        breaks += block.charFormat().intProperty(kPiece) != 0 ? 1 : 0;
    return breaks;
}

void LongLineTextEdit::copySelection() const
{
    if (textCursor().hasSelection())
        copyPlainText(selectedHeldText(m_copyLineBreak));
}

QString LongLineTextEdit::selectedHeldText(QStringView lineBreak) const
{
    const QTextCursor c = textCursor();
    return held(c.selectionStart(), c.selectionEnd(), lineBreak, false);
}

QMimeData *LongLineTextEdit::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(selectedHeldText(m_copyLineBreak));
    return data;
}
