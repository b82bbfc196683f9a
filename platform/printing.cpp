#include "printing.h"
#include "error.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <memory>

namespace {
std::function<bool(QPrinter &)> g_setupHook;
}

QPrinter &applicationPrinter()
{
    static std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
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
    doc.setPlainText(text);

    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(QStringLiteral("Printing failed: the printer \"%1\" cannot be opened").arg(printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName()));
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // Lay the text out at the printer's resolution so the pages break where the printer's do.
    doc.documentLayout()->setPaintDevice(&printer);
    doc.setPageSize(page.size());
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !printer.newPage())
            throw Exception(QStringLiteral("Printing failed on page %1").arg(i + 1));
        painter.save();
        painter.translate(0, -i * page.height());
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, i * page.height(), page.width(), page.height());
        doc.documentLayout()->draw(&painter, ctx);
        painter.restore();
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
