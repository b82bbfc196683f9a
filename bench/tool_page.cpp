// Runs the head read and the meta tag analysis on the page file given, as step 1 would:
//   tool_page <page file> [page URL]
// Prints the three boxes, every message the read raised, and the analysis report's lines.
// Writes the pages of the benchmarks, to time the same files against other tools:
//   tool_page --write-head <MB> <file>    a page whose head alone is that large (0.25, 1, 4 ...)
//   tool_page --write-body <MB> <file>    a page of that size with an ordinary head
//   tool_page --write-late-title <MB> <file>   a head of one-line META tags, its title after them all
//   tool_page --write-early-title <MB> <file>  the same head with its title first
#include "headreader.h"
#include "messages.h"
#include "metaanalysis.h"
#include "pagecopy.h"
#include "workbuffer.h"
#include "pagegen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QUrl>

namespace {
class PrintedMessages : public Messages
{
public:
    Button show(Kind, const QString &text, const QList<Button> &buttons) override
    {
        shown.append(text);
        return buttons.value(0, Button::Ok);
    }
    QStringList shown;
};

PrintedMessages g_printed;
} // namespace

// A command-line tool shows no boxes: it prints them. Its own service is linked in place of the
// window one, so the tool loads Qt Core only and starts as fast as any command-line program
// (the widget libraries alone take longer to load than a 1 MB head takes to read).
Messages &messages() { return g_printed; }
void setMessages(Messages *) {}

namespace {
class Boxes : public PageHost
{
public:
    void setTitleBox(const QString &t) override { title = t; }
    void setDescriptionBox(const QString &t) override { description = t; }
    void setKeywordsBox(const QString &t) override { keywords = t; }
    QString title, description, keywords;
};

QString visible(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: tool_page <page file> [page URL]\n";
        return 2;
    }
    const QStringList writers{QStringLiteral("--write-head"), QStringLiteral("--write-body"),
                              QStringLiteral("--write-late-title"), QStringLiteral("--write-early-title")};
    if (const qsizetype writer = writers.indexOf(args[1]); writer >= 0) {
        bool ok = false;
        const double mb = args.value(2).toDouble(&ok);
        if (!ok || mb <= 0 || args.size() < 4) {
            QTextStream(stderr) << "usage: tool_page " << writers.join(u'|') << " <MB> <file>\n";
            return 2;
        }
        const qsizetype size = qsizetype(mb * 1024 * 1024);
        const QString page = writer == 0 ? pagegen::largeHeadPage(size)
                             : writer == 1 ? pagegen::largeBodyPage(size)
                                           : pagegen::metaHeadPage(size, writer == 2);
        QFile file(args[3]);
        if (!file.open(QIODevice::WriteOnly) || file.write(page.toUtf8()) < 0 || !file.flush()) {
            QTextStream(stderr) << "cannot write " << args[3] << ": " << file.errorString() << "\n";
            return 1;
        }
        return 0;
    }
    const QString path = args[1];
    const QString url = args.value(2, QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString());
    PrintedMessages &boxes = g_printed;

    QElapsedTimer timer;
    timer.start();
    WorkBuffer buffer;
    Boxes host;
    PageHeadReader reader(buffer, host);
    // Read once: the head read takes the head, and the body check the part after "<body".
    PageCopy page;
    const bool loaded = page.load(path);
    const auto result = reader.read(url, page);
    const qint64 readMs = timer.elapsed();

    using namespace MetaTagAnalysis;
    QStringList report = header(QStringLiteral("http://www.orlem.com/tesmark.htm"));
    QList<TallyEntry> words;
    if (result == PageHeadReader::Result::Read)
        report += keywordChecks(host.keywords, host.description, words);
    else
        report += headNotRead(reader.failure());
    if (!loaded) {
        boxes.shown.append(QStringLiteral("Could not Load File, Error 101!"));
    } else {
        if (result == PageHeadReader::Result::Read)
            report += bodyCheck(page.body(), words);
        report += closing();
    }
    const qint64 totalMs = timer.elapsed();

    out << "Title: " << host.title << "\nDescription: " << host.description << "\nKey words: " << host.keywords << "\n";
    for (const QString &m : boxes.shown)
        out << "Message: " << visible(m) << "\n";
    if (loaded) {
        out << "--- report ---\n";
        for (const QString &l : report)
            out << l << "\n";
    }
    out.flush();
    QTextStream(stderr) << "head read " << readMs << " ms, head read and analysis " << totalMs << " ms\n";
    return 0;
}
