#pragma once
#include <QString>
#include <functional>

class QPrinter;

// The one program-wide printer: Printer Setup in any window changes it, Print in every window uses it.
QPrinter &applicationPrinter();

// Prints plain text as one job on the program's printer, without a dialog: the text fills the
// printable area of each page and breaks pages by itself. Throws Exception when the printer
// cannot print.
void printPlainText(const QString &text, const QString &jobTitle);

// Shows the printer setup dialog for the program's printer; returns false when cancelled.
bool printerSetup();
// Tests: replaces the dialog.
void setPrinterSetupHookForTests(std::function<bool(QPrinter &)> hook);
