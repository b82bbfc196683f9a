// Plain-text boxes: their text taken out exactly as held, plain text put on the clipboard, and
// the box that holds lines of any length.
#pragma once
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QStringView>

class QMimeData;

// Text taken out of a plain-text box exactly as it holds it. Qt's toPlainText() rewrites what it
// hands out (a no-break space becomes a blank, U+2028 and U+2029 become line feeds), which
// changes tokens and lengths. Here only the box's own paragraph breaks become lineBreak; every
// other character, U+00A0 and U+2028 included, comes out as it is in the box.
QString exactText(const QPlainTextEdit *edit, QStringView lineBreak = u"\r\n");
// Fills a plain-text box with text that exactText() then gives back as it was given (its own line
// breaks as lineBreak), for as long as the box shows it unchanged. A text document holds U+2029,
// U+FDD0 and U+FDD1 only as its paragraph and frame breaks, so a box alone would give them back
// as line breaks.
void setExactText(QPlainTextEdit *edit, const QString &text);

// Puts text on the clipboard as plain text only: no HTML, markdown or document formats that a
// paste could take in its place.
void copyPlainText(const QString &text);

// A plain-text box whose lines may be far longer than any window is wide. Such a line is held as
// several blocks, because the text layout takes time that grows with the square of a block's
// length and lays out a block whole: a 1 MB line would freeze the window for seconds to minutes.
// Blocks are laid out only when they show. The breaks between such pieces are no part of the
// text: heldText(), the selection and the clipboard leave them out, and they vanish when the
// user deletes them. A text of many lines holds short lines together in a block, since every
// block costs time whether it shows or not; there a line separator stands for a line end, and
// one of the text stays a character. Text the user types, line breaks included, is kept as
// typed. Undo is off while the text holds such breaks or joins: it would put a deleted one back
// as a character of the text.
class LongLineTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit LongLineTextEdit(QWidget *parent = nullptr);
    // Replaces the whole text; lines are separated by LF.
    void setLongLineText(const QString &text);
    // Adds lines (LF separated) after the last one.
    void appendLongLines(const QString &text);
    // The text as it stands, lines separated by lineBreak.
    QString heldText(QStringView lineBreak = u"\n") const;
    // The selected text, lines separated by lineBreak.
    QString selectedHeldText(QStringView lineBreak = u"\n") const;
    // The line break between the lines the clipboard takes (LF unless told otherwise).
    void setCopyLineBreak(const QString &lineBreak) { m_copyLineBreak = lineBreak; }
    // Puts the selection on the clipboard as plain text only, with the copy line break; nothing
    // happens when nothing is selected.
    void copySelection() const;
    // How many piece breaks the text holds (none unless a line is very long).
    int pieceBreaks() const { return int(m_pieceBreaks.size()); }

protected:
    QMimeData *createMimeDataFromSelection() const override;

private:
    // Raw document text (blocks separated by U+2029) from document position from, as text.
    QString withoutMarks(const QString &raw, int from, QStringView lineBreak) const;
    void contentsChanged(int position, int removed, int added);
    void marksChanged();

    QList<int> m_pieceBreaks; // document positions of the block separators that are piece breaks, ascending
    QList<int> m_lineMarks;   // document positions of the line separators that are line ends, ascending
    QString m_copyLineBreak = QStringLiteral("\n");
};
