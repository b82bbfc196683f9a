// The program-wide printer, Printer Setup, and printing plain text without a dialog.
#include "printing.h"
#include "error.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>

namespace {
std::function<bool(QPrinter &)> g_setupHook;

std::unique_ptr<QPrinter> &printerSlot()
{
    static std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return printer;
}

// A start that fails can leave the printer's engine active for good (printing to a file with no
// file name does): it then refuses every new setting, so Printer Setup could never make it
// usable again. The printer is replaced by a new one with the same choices.
void renewPrinterAfterFailedStart()
{
    std::unique_ptr<QPrinter> &slot = printerSlot();
    if (slot->printerState() == QPrinter::Idle)
        return;
    const QPrinter &old = *slot;
    auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (old.outputFormat() == QPrinter::NativeFormat && !old.printerName().isEmpty())
        fresh->setPrinterName(old.printerName());
    fresh->setOutputFormat(old.outputFormat());
    fresh->setOutputFileName(old.outputFileName());
    fresh->setPageLayout(old.pageLayout());
    fresh->setCopyCount(old.copyCount());
    fresh->setCollateCopies(old.collateCopies());
    fresh->setColorMode(old.colorMode());
    fresh->setDuplex(old.duplex());
    fresh->setPageOrder(old.pageOrder());
    fresh->setDocName(old.docName());
    slot = std::move(fresh);
}

QString cannotStartText(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        return QStringLiteral("Printing failed: no printer is chosen. Choose a printer, or printing to a file, with Printer Setup");
    const QString name = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    return QStringLiteral("Printing failed: the printer \"%1\" cannot be opened").arg(name);
}
} // namespace

QPrinter &applicationPrinter()
{
    return *printerSlot();
}

void printPlainText(const QString &text, const QString &jobTitle)
{
    QPrinter &printer = applicationPrinter();
    if (!printer.isValid())
        throw Exception(QStringLiteral("There is no default printer currently selected"));
    printer.setDocName(jobTitle);
    printer.setFullPage(false);

    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(QApplication::font());
    // Each piece of a long line starts a line of its own, where the page would have wrapped it.
    doc.setPlainText(cutLongLines(text));

    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString message = cannotStartText(printer);
        renewPrinterAfterFailedStart();
        throw Exception(message);
    }
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // Lay the text out at the printer's resolution so the pages break where the printer's do.
    doc.documentLayout()->setPaintDevice(&printer);
    doc.setPageSize(page.size());
    doc.pageCount(); // lays the whole text out
    // Each line goes on the page its top falls on; the layout has already moved every line
    // that would cross the foot of a page to the top of the next. (Drawing the layout page by
    // page with a clip would print the last line of each page again above the next one.)
    int current = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const QPointF at = layout->position();
        for (int k = 0; k < layout->lineCount(); ++k) {
            const QTextLine line = layout->lineAt(k);
            const int onPage = std::max(current, int((at.y() + line.y()) / page.height()));
            for (; current < onPage; ++current)
                if (!printer.newPage())
                    throw Exception(QStringLiteral("Printing failed on page %1").arg(current + 2));
            line.draw(&painter, QPointF(at.x(), at.y() - onPage * page.height()));
        }
    }
    if (!painter.end())
        throw Exception(QStringLiteral("Printing failed: the job could not be completed"));
}

bool printerSetup()
{
    if (g_setupHook)
        return g_setupHook(applicationPrinter());
    QPrintDialog dialog(&applicationPrinter(), QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    return dialog.exec() == QDialog::Accepted;
}

void setPrinterSetupHookForTests(std::function<bool(QPrinter &)> hook) { g_setupHook = std::move(hook); }

QList<qsizetype> longLineCuts(QStringView line, qsizetype maxLength)
{
    QList<qsizetype> cuts;
    if (maxLength < 8)
        maxLength = 8;
    qsizetype start = 0;
    while (line.size() - start > maxLength) {
        qsizetype cut = start + maxLength;
        qsizetype blank = -1;
        for (qsizetype i = cut; i > start + maxLength - maxLength / 4; --i) {
            if (line[i - 1] == QLatin1Char(' ') || line[i - 1] == QLatin1Char('\t')) {
                blank = i;
                break;
            }
        }
        if (blank > 0) {
            cut = blank;
        } else {
            qsizetype c = cut;
            while (c > start + maxLength / 2 && (line[c].isLowSurrogate() || line[c].isMark()))
                --c;
            if (c > start + maxLength / 2)
                cut = c;
            else if (line[cut].isLowSurrogate())
                --cut;
        }
        cuts << cut;
        start = cut;
    }
    return cuts;
}

QString cutLongLines(const QString &text, QList<qsizetype> *breaks)
{
    QString out;
    bool cut = false;
    qsizetype lineStart = 0;
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        const QStringView line = QStringView(text).mid(lineStart, lineEnd - lineStart);
        const QList<qsizetype> cuts = longLineCuts(line);
        if (!cuts.isEmpty() && !cut) {
            out.reserve(text.size() + text.size() / kLayoutPieceLength + 16);
            out += QStringView(text).left(lineStart);
            cut = true;
        }
        if (cut) {
            qsizetype from = 0;
            for (const qsizetype c : cuts) {
                out += line.mid(from, c - from);
                if (breaks)
                    *breaks << out.size();
                out += QLatin1Char('\n');
                from = c;
            }
            out += line.mid(from);
            if (lineEnd < text.size())
                out += QLatin1Char('\n');
        }
        lineStart = lineEnd + 1;
    }
    return cut ? out : text;
}
