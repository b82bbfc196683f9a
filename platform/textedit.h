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
// The text setExactText gave the box as it was given, its line breaks included, for as long as
// the box shows it unchanged; after an edit, exactText(edit, lineBreak), but in a LongLineTextEdit
// each line end the text came with keeps its own form. For a value that is written back where it
// came from: a box left alone changes none of it, an edited one only what was edited.
QString givenText(const QPlainTextEdit *edit, QStringView lineBreak = u"\r\n");

// Puts text on the clipboard as plain text only: no HTML, markdown or document formats that a
// paste could take in its place.
void copyPlainText(const QString &text);

// A plain-text box whose lines may be far longer than any window is wide. Such a line is held as
// several blocks, because the text layout takes time that grows with the square of a block's
// length and lays out a block whole: a 1 MB line would freeze the window for seconds to minutes.
// Blocks are laid out only when they show. Every way text enters the box cuts it alike: the
// program's text, a paste or a drop, a line that grows by typing or by a deleted line end, and
// undo and redo, which bring back the blocks as they were. The breaks between such pieces are no
// part of the text: heldText(), the selection and the clipboard leave them out, and they vanish
// when the user deletes them. A text of many lines holds short lines together in a block, since
// every block costs time whether it shows or not; there a line separator stands for a line end,
// and one of the text stays a character. Each line end the text came with keeps its own form
// (LF, CR LF or CR) for textWithOwnLineEnds(); one the user makes is new. What a piece break, a
// joined line end or a line end's form is, the document itself holds in its formats, so that
// undo and redo keep it.
class LongLineTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit LongLineTextEdit(QWidget *parent = nullptr);
    // Replaces the whole text; lines are separated by LF, CR LF or CR.
    void setLongLineText(const QString &text);
    // Adds lines (separated as above) after the last one.
    void appendLongLines(const QString &text);
    // The text as it stands, lines separated by lineBreak.
    QString heldText(QStringView lineBreak = u"\n") const;
    // The text as it stands, each line end it came with in its own form, a new one as newLineEnd.
    QString textWithOwnLineEnds(QStringView newLineEnd) const;
    // The selected text, lines separated by lineBreak.
    QString selectedHeldText(QStringView lineBreak = u"\n") const;
    // Breaks the line where the cursor stands with a new line end, as Enter does.
    void insertLineEnd();
    // The line break between the lines the clipboard takes (LF unless told otherwise).
    void setCopyLineBreak(const QString &lineBreak) { m_copyLineBreak = lineBreak; }
    // Puts the selection on the clipboard as plain text only, with the copy line break; nothing
    // happens when nothing is selected.
    void copySelection() const;
    // How many piece breaks the text holds (none unless a line is very long).
    int pieceBreaks() const;

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString held(int from, int to, QStringView lineBreak, bool ownForms) const;
    // Inserts text (lines separated by LF, CR LF or CR) at the cursor as one edit: long lines
    // cut, many short lines joined; with ownForms, each line end keeps its form.
    void insertLongLines(QTextCursor &cursor, const QString &text, bool ownForms);
    // The starts of the blocks that reach into the range and are longer than a layout piece,
    // the last first; cutBlocks() cuts them into pieces.
    QList<int> longBlocks(int from, int to) const;
    void cutBlocks(const QList<int> &starts);
    void cutGrownLines();

    QTextCursor m_grown; // the range changed since the last cut, if any
    bool m_inserting = false;
    QString m_copyLineBreak = QStringLiteral("\n");
};
