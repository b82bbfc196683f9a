// Times a report window filled with one very long line: filling it, showing it until it has
// been painted, going to the end of the text, and Copy All. Optionally prints it to a PDF file.
//
//   tool_reportwindow [--words] [--print out.pdf] <characters>...
//
// Each count is timed in a fresh window. Without --words the line has no blank at all (the
// worst case for wrapping); with it, the line is made of five-character words.
#include "printing.h"
#include "reportwindows.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTextStream>

namespace {
QTextStream out(stdout);

QString longLine(qsizetype length, bool words)
{
    QString line = QStringLiteral("Status: HTTP/1.1 200 ");
    line.reserve(length);
    while (line.size() < length)
        line += words ? QStringLiteral("word ") : QStringLiteral("A");
    line.truncate(length);
    return line;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool words = false;
    QString pdf;
    QList<qsizetype> lengths;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--words"))
            words = true;
        else if (args[i] == QLatin1String("--print") && i + 1 < args.size())
            pdf = args[++i];
        else
            lengths << args[i].toLongLong();
    }
    if (lengths.isEmpty()) {
        QTextStream(stderr) << "usage: tool_reportwindow [--words] [--print out.pdf] <characters>...\n";
        return 2;
    }
    if (!pdf.isEmpty()) {
        applicationPrinter().setOutputFormat(QPrinter::PdfFormat);
        applicationPrinter().setOutputFileName(pdf);
    }
    for (const qsizetype length : lengths) {
        const QString report = QStringLiteral("E-Mail: someone@example.com\n") + longLine(length, words) + QStringLiteral("\nend");
        TForm3 w;
        QElapsedTimer total;
        total.start();
        QElapsedTimer t;
        t.start();
        w.Clear();
        w.SetText(report);
        const qint64 fill = t.restart();
        w.show();
        settle();
        const qint64 shown = t.restart();
        w.Memo1->moveCursor(QTextCursor::End);
        w.Memo1->ensureCursorVisible();
        settle();
        const qint64 end = t.restart();
        w.CopyAll();
        const bool copied = QApplication::clipboard()->text() == report;
        const qint64 copy = t.restart();
        qint64 print = -1;
        if (!pdf.isEmpty()) {
            w.Print();
            print = t.restart();
        }
        out << length << " characters" << (words ? " (words)" : "") << ": fill " << fill << " ms, shown " << shown
            << " ms, to the end " << end << " ms, Copy All " << copy << " ms" << (copied ? "" : " (WRONG TEXT)");
        if (print >= 0)
            out << ", print " << print << " ms";
        out << ", in all " << total.elapsed() << " ms" << Qt::endl;
    }
    return 0;
}
