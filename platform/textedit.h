// Plain-text boxes: their text taken out exactly as held, and plain text put on the clipboard.
#pragma once
#include <QString>
#include <QStringView>

class QPlainTextEdit;

// Text taken out of a plain-text box exactly as it holds it. Qt's toPlainText() rewrites what it
// hands out (a no-break space becomes a blank, U+2028 and U+2029 become line feeds), which
// changes tokens and lengths. Here only the box's own paragraph breaks become lineBreak; every
// other character, U+00A0 and U+2028 included, comes out as it is in the box.
QString exactText(const QPlainTextEdit *edit, QStringView lineBreak = u"\r\n");

// Puts text on the clipboard as plain text only: no HTML, markdown or document formats that a
// paste could take in its place.
void copyPlainText(const QString &text);
