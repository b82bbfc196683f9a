// Plain-text boxes: their text taken out exactly, and plain text put on the clipboard.
#include "textedit.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// In the document's raw text and in a cursor's selection, a paragraph break is U+2029; a line
// separator typed or loaded into a paragraph stays U+2028 and is left alone.
QString withLineBreaks(QString text, QStringView lineBreak)
{
    return text.replace(QChar::ParagraphSeparator, lineBreak.toString());
}
} // namespace

QString exactText(const QPlainTextEdit *edit, QStringView lineBreak)
{
    return withLineBreaks(edit->document()->toRawText(), lineBreak);
}

void copyPlainText(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    QApplication::clipboard()->setMimeData(data);
}
