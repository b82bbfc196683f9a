// Runs the head read and the meta tag analysis on the page file given, as step 1 would:
//   tool_page <page file> [page URL]
// Prints the three boxes, every message the read raised, and the analysis report's lines.
#include "codec.h"
#include "headreader.h"
#include "messages.h"
#include "metaanalysis.h"
#include "workbuffer.h"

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
    const QString path = args[1];
    const QString url = args.value(2, QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString());
    PrintedMessages boxes;
    setMessages(&boxes);

    QElapsedTimer timer;
    timer.start();
    WorkBuffer buffer;
    Boxes host;
    PageHeadReader reader(buffer, host);
    const auto result = reader.read(url, path);
    const qint64 readMs = timer.elapsed();

    using namespace MetaTagAnalysis;
    QStringList report = header(QStringLiteral("http://www.orlem.com/tesmark.htm"));
    QList<TallyEntry> words;
    if (result == PageHeadReader::Result::Read)
        report += keywordChecks(host.keywords, host.description, words);
    else
        report += headNotRead(reader.failure());
    QFile file(path);
    const bool loaded = file.open(QIODevice::ReadOnly);
    if (!loaded) {
        boxes.shown.append(QStringLiteral("Could not Load File, Error 101!"));
    } else {
        buffer.loadPlainText(decodePageText(file.readAll()));
        if (result == PageHeadReader::Result::Read)
            report += bodyCheck(buffer.text(), words);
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
