// The program-wide printer, Printer Setup, and printing plain text.
#pragma once
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>

class QPrinter;

// The one program-wide printer: Printer Setup in any window changes it, Print in every window uses it.
// A print that fails to start may replace it by a new printer with the same choices, so hold the
// reference only for one use.
QPrinter &applicationPrinter();

// Prints plain text as one job on the program's printer, without a dialog: the text fills the
// printable area of each page and breaks pages by itself. Throws Exception when the printer
// cannot print; the printer stays usable for the next Printer Setup and Print.
void printPlainText(const QString &text, const QString &jobTitle);

// Shows the printer setup dialog for the program's printer; returns false when cancelled.
bool printerSetup();
// Tests: replaces the dialog.
void setPrinterSetupHookForTests(std::function<bool(QPrinter &)> hook);

// Text layout wraps a line in time that grows with the square of its length when the line has
// few places to break, so very long lines are laid out in pieces of at most maxLength
// characters. The offsets where a line is cut, ascending; none for a line that fits. A cut
// falls after a blank in the last quarter of a piece when there is one, and never inside a
// surrogate pair or before a combining mark (unless a piece would otherwise shrink to half).
constexpr qsizetype kLayoutPieceLength = 4096;
QList<qsizetype> longLineCuts(QStringView line, qsizetype maxLength = kLayoutPieceLength);
// The text (lines separated by LF) with an LF at each cut of its long lines; the positions of
// those LFs in the result go to breaks, ascending.
QString cutLongLines(const QString &text, QList<qsizetype> *breaks = nullptr);
