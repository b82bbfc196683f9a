/*
 * Qt Test checks for reading a page's head and analysing its meta tags: the work buffer, head
 * formatting, meta line parsing, the head reader's messages and status lines, the keyword checks,
 * the page copy and the workbench window. Head formatting runs twice per page, through
 * HeadFormatter and through the stepwise ReferenceFormatter, in the order formatHead fixes, and
 * both results must match. Reads go through readPage, which writes the bytes to a temporary file
 * and collects what PageHeadReader sends to a RecordingHost. Randomised tests use fixed seeds so a
 * failing page comes back on every run, and they print it before comparing. Window tests build the
 * global windows through Workbench, which also tears them down.
 */
#include "fakes.h"
#include "headformat.h"
#include "headreader.h"
#include "codec.h"
#include "metaanalysis.h"
#include "pagecopy.h"
#include "pageerrors.h"
#include "programfolder.h"
#include "reference.h"
#include "reportwindows.h"
#include "startup.h"
#include "mainwindow.h"
#include "widgets.h"
#include "workbuffer.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>

using namespace MetaTagAnalysis;

namespace {
// The URL given to every read; invalidHtml and the expected title-error messages build their texts
// with it, so both sides of a comparison must use it.
const QString kUrl = QStringLiteral("http://www.example.com/p.htm");

// A PageHost that keeps every call the reader makes. The box fields start as "old ..." texts, so a
// test can tell a box the read never set (as in the failing normalisation rows) from one set to an
// empty text.
class RecordingHost : public PageHost
{
public:
    // The comma expression does two things: it overwrites the panel's latest text, and it appends
    // the text to the full history in call order.
    void setStatus(int panel, const QString &text) override { status[panel] = text, statuses.append(text); }
    void setWaitCursor(bool on) override { cursor = on; }
    void setTitleBox(const QString &t) override { title = t; }
    void setDescriptionBox(const QString &t) override { description = t; }
    void setKeywordsBox(const QString &t) override { keywords = t; }
    // Latest text per status panel, indexed 0 to 2.
    QString status[3];
    QStringList statuses;
    bool cursor = false;
    QString title = QStringLiteral("old title"), description = QStringLiteral("old description"),
            keywords = QStringLiteral("old keywords");
};

struct ReadOutcome
{
    // Which way the read ended; readerStatusAndFailures checks NoFile, NotLoaded and Read.
    PageHeadReader::Result result;
    QStringList lines;      // the work buffer afterwards
    QStringList messages;   // boxes shown
    RecordingHost host;
};

// Each call gets a fresh temporary directory, so no read sees a file left by an earlier one. The
// directory is removed when dir goes out of scope at return, after the read has finished. boxes is
// created before the reader runs, so the message boxes shown during read() are the ones its texts
// return.
ReadOutcome readPage(const QByteArray &page, const QString &url = kUrl)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/temp.zvt");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(page);
    f.close();
    RecordingMessages boxes;
    ReadOutcome out;
    WorkBuffer buffer;
    PageHeadReader reader(buffer, out.host);
    // The reader holds references to buffer and out.host, so both must still exist while read()
    // runs. The lines are taken from buffer before buffer goes out of scope.
    out.result = reader.read(url, path);
    out.lines = buffer.lines();
    out.messages = boxes.texts();
    return out;
}

// Builds the full message EInvalidHTMLFile gives for kUrl and a reason. Error rows can then
// compare the whole box text, not just a fragment.
QString invalidHtml(const QString &reason) { return EInvalidHTMLFile(kUrl, reason).message(); }

// The formatting steps in the order the head read runs them; the error message, or empty.
template<class Formatter>
QString formatHead(WorkBuffer &b, Formatter &f, QString *title = nullptr)
{
    // The steps run in the head read's order: extract, line breaks, title line, meta lines.
    // Between them, case-blind finds locate "<HEAD>" and then "</HEAD>" after it. FormatTitleLine
    // takes the end by reference and may move it. The title is then searched for only inside the
    // head, with e + 1 as the end a match must not cross. Any Exception becomes its message. An
    // empty return means every step passed. Both formatter types fit, because the template needs
    // only these five methods.
    try {
        f.extractHeadSection();
        f.SetCRLFLineBreaks();
        // Without an opening head tag the title step is skipped, but the meta line step still
        // runs.
        const qsizetype h = b.find(QStringLiteral("<HEAD>"));
        if (h >= 0) {
            qsizetype e = b.find(QStringLiteral("</HEAD>"), h);
            if (e >= 0) {
                f.FormatTitleLine(h, e);
                // The third argument is an exclusive end, and the whole match must lie before it
                // (see workBufferOperations). So passing e + 1 lets a title end tag finish just
                // past where "</HEAD>" starts, but not cross the head.
                const qsizetype t = b.find(QStringLiteral("<title>"), h, e + 1);
                // The end tag is only searched for when a title was found. It is searched from
                // just past "<title>", whose 7 characters are skipped.
                const qsizetype c = t < 0 ? -1 : b.find(QStringLiteral("</title>"), t + 7, e + 1);
                // Worked example: for "<title>One</title>" with t = 10, the text starts at 17, c =
                // 20, and mid(17, 3) gives "One". Without both tags *title keeps its prior value.
                if (title && c >= 0)
                    *title = b.text().mid(t + 7, c - t - 7);
            }
        }
        f.SetUpMetaLines();
    } catch (const Exception &e) {
        return e.message();
    }
    return QString();
}

// A page's head formatted by the fast steps and by the stepwise ones: buffers, errors, titles.
struct BothWays
{
    // Both buffers start from the same text, so any difference comes from the formatters alone.
    WorkBuffer fast, slow;
    QString fastError, slowError;
    // Both titles start as "-", so pages where neither side finds a title still compare equal. A
    // found empty title differs from this marker.
    QString fastTitle = QStringLiteral("-"), slowTitle = QStringLiteral("-");
};

// Runs the same page through HeadFormatter and ReferenceFormatter and keeps both buffers, errors
// and titles. formatHead never throws out, because it turns Exceptions into message text.
BothWays formatBothWays(const QString &page)
{
    BothWays out;
    // Lone breaks stay in the lines, so the line break step has work to do.
    out.fast.setText(page);
    // setText splits only at CRLF, so lone CR and LF stay inside lines (workBufferOperations shows
    // "ab\rc" as one line). That leaves the line break step real work on both sides.
    out.slow.setText(page);
    // HeadFormatter needs a host; a plain PageHost is enough here, because only the buffer, error
    // and title are compared.
    PageHost host;
    // Only HeadFormatter is given a host; ReferenceFormatter works on the buffer and URL alone.
    HeadFormatter f(out.fast, kUrl, host);
    ReferenceFormatter r(out.slow, kUrl);
    out.fastError = formatHead(out.fast, f, &out.fastTitle);
    out.slowError = formatHead(out.slow, r, &out.slowTitle);
    return out;
}

// Heads built from pieces that reach every rule: tags in any case, blanks, all kinds of line
// breaks, script and style elements, PICS-Label lines, titles that are fine or broken.
QString generatedPage(QRandomGenerator &rng, int pieces)
{
    // Built once and shared by every call. The pieces are drawn with repetition, so tags can
    // repeat, nest wrongly or be left open. Both formatters must then agree on the error as well
    // as on the good heads.
    static const QStringList parts{
        "<head>", "<HEAD>", "</head>", " </HEAD>", "   </head>", "<title>", "</title>", "<TITLE>Shop</TITLE>",
        "<title>\r\nA\r\nB\r\n</title>", "Page", " ", "  ", "\r\n", "\n", "\r", "=", " = ", "\"", "word",
        "<meta name=\"description\" content=\"", "<META   NAME = \"keywords\"  CONTENT = \"a, b\">", "\">",
        "<meta http-equiv=\"PICS-Label\" content=\"(p1)\">", "<META HTTP-EQUIV=\"PICS-Label\" CONTENT=\"(p2)\">",
        "<script>", "</script>", "<SCRIPT type=x>", "<style>", "</style>", "</STYLE>", "<link  rel=\"x\">",
        "<LINK   href = y>", "<!-- c -->", "<b>", "><", "<body>", "<frameset>", "\t", "<meta name=\"x\"\r\ncontent=\"y\">"};
    // Each optional part has its own odds. The head opens on 8 draws in 10 and the numbered title
    // appears on 6 in 10. The head is closed on 8 in 10, and the page ends in a body on 9 in 10,
    // otherwise in a frameset. So some pages lack a head, an end tag or a body.
    QString page = QStringLiteral("<html>");
    // bounded(10) gives 0 to 9, so "< 8" holds on 8 of the 10 values.
    if (rng.bounded(10) < 8)
        page += rng.bounded(2) ? QStringLiteral("<head>") : QStringLiteral("\r\n<head>\r\n");
    if (rng.bounded(10) < 6)
        page += QStringLiteral("<title>T ") + QString::number(rng.bounded(100)) + QStringLiteral("</title>");
    for (int i = 0; i < pieces; ++i)
        page += parts[rng.bounded(int(parts.size()))];
    if (rng.bounded(10) < 8)
        page += rng.bounded(2) ? QStringLiteral("</head>") : QStringLiteral("\r\n</HEAD>\n");
    page += rng.bounded(10) < 9 ? QStringLiteral("<body>text</body></html>") : QStringLiteral("<frameset></frameset>");
    return page;
}
} // namespace

class TestPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void workBufferOperations();
    void normalisation_data();
    void normalisation();
    void fastStepsMatchStepwiseSteps();
    void formattedHeadsAsBefore_data();
    void formattedHeadsAsBefore();
    void metaLineParsing_data();
    void metaLineParsing();
    void reader_data();
    void reader();
    void readerStatusAndFailures();
    void tokens_data();
    void tokens();
    void repetitionAndLengths_data();
    void repetitionAndLengths();
    void descriptionCheck_data();
    void descriptionCheck();
    void bodyCounts_data();
    void bodyCounts();
    void bodyCountsMatchLiteralSearch();
    void pageCopyMatchesWholePage();
    void windowReadsAndRefreshes();
    void windowKeyNotice();
    void windowAnalysisReport();
    void windowAnalysisAfterFailedRead();
    void windowAnalysisTakesBoxesAsTheyAre_data();
    void windowAnalysisTakesBoxesAsTheyAre();
};

// Test mode points QStandardPaths at test locations, so the window tests do not write into the
// user's own folders.
void TestPage::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// Fixed cases first, then a randomised comparison of the buffer held as text with the buffer held
// as lines.
void TestPage::workBufferOperations()
{
    WorkBuffer b;
    b.setText(QStringLiteral("<Head>\r\nab\rc\r\n</HEAD>"));
    QCOMPARE(b.lines(), (QStringList{"<Head>", "ab\rc", "</HEAD>"}));
    // text() ends every line with CRLF, the last one too, which adds 2 characters after "</HEAD>".
    QCOMPARE(b.text(), QStringLiteral("<Head>\r\nab\rc\r\n</HEAD>\r\n"));
    // The search is case-blind: "<Head>\r\n" is 8 characters and "ab\rc\r\n" is 6, so "</HEAD>"
    // starts at 14.
    QCOMPARE(b.find(QStringLiteral("</head>")), 14);
    // With an end of 20 the 7-character match would run to 21, so nothing is found. An end of 21
    // is enough.
    QCOMPARE(b.find(QStringLiteral("</head>"), 0, 20), -1); // must lie wholly inside the range
    QCOMPARE(b.find(QStringLiteral("</head>"), 0, 21), 14);
    // A range lying wholly before the text finds nothing rather than failing.
    QCOMPARE(b.find(QStringLiteral("<head>"), -5, -1), -1);
    // lineIndex matches whole lines case-blind. "ab" is only the start of "ab\rc", so it gives -1.
    QCOMPARE(b.lineIndex(QStringLiteral("<HEAD>")), 0);
    QCOMPARE(b.lineIndex(QStringLiteral("ab")), -1);
    // Position 6 is the CRLF after "<Head>". Replacing those 2 characters with "X\r\nY" moves the
    // break, so the lines are split again around the new CRLF.
    b.replace(6, 2, QStringLiteral("X\r\nY"));
    QCOMPARE(b.lines(), (QStringList{"<Head>X", "Yab\rc", "</HEAD>"}));
    // Inserting at index 3, one past the last line, appends. The CRLF in the inserted text makes
    // two lines, "a" and "b".
    b.insertLine(3, QStringLiteral("a\r\nb"));
    b.deleteLine(0);
    b.emptyLine(0);
    QCOMPARE(b.lines(), (QStringList{"", "</HEAD>", "a", "b"}));
    // Unlike setText, loadPlainText treats LF, CR and CRLF each as a line break.
    b.loadPlainText(QStringLiteral("a\nb\rc\r\nd"));
    QCOMPARE(b.lines(), (QStringList{"a", "b", "c", "d"}));

    // The line look-ups give the same answers whether the buffer holds its text or its lines,
    // and the case-blind search agrees with a plain one on folded text.
    QRandomGenerator rng(4711);
    // The pieces include CR, LF and CRLF alone and together, the empty string, and both cases of
    // one accented letter, so case folding beyond ASCII is reached too.
    const QStringList bits{"<HEAD>", "<head>", "</Head>", "\r\n", "\r", "\n", "", "x", " ", "<", "/", "\u00c9", "\u00e9"};
    for (int round = 0; round < 2000; ++round) {
        QString text;
        for (int i = int(rng.bounded(12)); i > 0; --i)
            text += bits[rng.bounded(int(bits.size()))];
        WorkBuffer asText, asLines;
        asText.setText(text);
        asLines.setText(text);
        // Rebuilding from its own lines makes asLines hold lines, while asText keeps its text. The
        // comparisons below check that both forms answer alike.
        asLines.setLines(asLines.lines());
        for (const QString &s : bits) {
            QCOMPARE(asText.lineIndex(s), asLines.lineIndex(s));
            // An empty needle is found at 0. Any other needle must match a plain indexOf on both
            // sides folded, including the accented letters.
            QCOMPARE(asText.find(s), s.isEmpty() ? 0 : asText.text().toCaseFolded().indexOf(s.toCaseFolded()));
        }
        // A line moved within the text lands where a list's move puts it.
        if (asLines.lineCount() > 1) {
            // from and to may be equal, which must leave the lines as they are.
            const int from = int(rng.bounded(asLines.lineCount())), to = int(rng.bounded(asLines.lineCount()));
            WorkBuffer moved;
            moved.setText(text);
            moved.moveLine(from, to);
            QStringList expected = asLines.lines();
            expected.move(from, to);
            QCOMPARE(moved.lines(), expected);
        }
        // The loop runs from -1 to lineCount, so out-of-range indexes on both sides must give the
        // same answers in both forms.
        for (int i = -1; i <= asLines.lineCount(); ++i) {
            QCOMPARE(asText.line(i), asLines.line(i));
            QCOMPARE(asText.lineContains(i, QStringLiteral("<head>")), asLines.lineContains(i, QStringLiteral("<head>")));
            if (i >= 0)
                QCOMPARE(asText.lineStart(i), asLines.lineStart(i));
        }
        // Look-ups in any order, between edits of the text, still find the lines as they now stand.
        WorkBuffer edited;
        // edited is changed in place over 8 steps. now is rebuilt from edited's current text each
        // step, so look-ups on edited must keep up with every edit.
        edited.setText(text);
        for (int step = 0; step < 8; ++step) {
            WorkBuffer now;
            now.setText(edited.text());
            now.setLines(now.lines());
            const int count = now.lineCount();
            for (int k = 0; k < 3; ++k) {
                // Indexes run from -1 to count, one out of range at each end.
                const int i = int(rng.bounded(count + 2)) - 1;
                QCOMPARE(edited.lineContains(i, QStringLiteral("x")), now.lineContains(i, QStringLiteral("x")));
                QCOMPARE(edited.line(i), now.line(i));
                if (i >= 0)
                    QCOMPARE(edited.lineStart(i), now.lineStart(i));
            }
            // Half the steps move a line. The rest replace 0 to 2 characters at a random position
            // up to the end with a random piece, which may add or remove line breaks.
            if (rng.bounded(2) && count > 1)
                edited.moveLine(int(rng.bounded(count)), int(rng.bounded(count)));
            else
                edited.replace(qsizetype(rng.bounded(int(edited.length()) + 1)), qsizetype(rng.bounded(3)),
                               bits[rng.bounded(int(bits.size()))]);
        }
    }
}

// Each row feeds a whole page to the head read. A non-empty message means the read fails with
// exactly that box, and its head column is then not compared.
void TestPage::normalisation_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("head");   // the buffer's lines after the read
    QTest::addColumn<QString>("message");    // the box shown, or empty
    QTest::addColumn<QString>("title");      // the title box afterwards

    const QString body = QStringLiteral("<body>x</body></html>");
    // The head must be closed before "<BODY>" or "<FRAMESET>", and one of them must exist.
    // Otherwise the read fails and the title box keeps "old title".
    QTest::newRow("no body or frameset") << "<html><head><title>T</title></head></html>" << QStringList()
                                         << invalidHtml("Missing '<BODY> or <FRAMESET>' Tag") << "old title";
    QTest::newRow("head end after body") << "<html><head><title>T</title><BODY></head>" << QStringList()
                                         << invalidHtml("Missing '</HEAD>' Tag") << "old title";
    // A closing head tag without an opening one counts as no head.
    QTest::newRow("no head") << "<html><title>T</title></head>" + body << QStringList()
                             << invalidHtml("Missing '<HEAD>' Tag") << "old title";
    // A head tag with attributes is not taken as "<HEAD>".
    QTest::newRow("head with attribute") << "<html><head profile=\"http://x\"><title>T</title></head>" + body
                                         << QStringList() << invalidHtml("Missing '<HEAD>' Tag") << "old title";
    // A frameset in place of a body is accepted, and only the head's lines remain in the buffer.
    QTest::newRow("frameset") << "<html><head><title>F</title></head><FRAMESET cols=\"*\"></frameset></html>"
                              << QStringList{"<html>", "<head>", "<title>F</title>", "</head>"} << "" << "F";
    // The body tag is found even inside a script, before "</head>", so the head counts as
    // unclosed.
    QTest::newRow("body inside a head script")
        << "<html><head><title>T</title><script>document.write('<Body>')</script></head>" + body << QStringList()
        << invalidHtml("Missing '</HEAD>' Tag") << "old title";
    QTest::newRow("one line html head title") << "<html><head><title>One</title></head>" + body
                                              << QStringList{"<html>", "<head>", "<title>One</title>", "</head>"} << ""
                                              << "One";
    // The blanks before the head end tag are removed, the tag comes back as "</HEAD>", and an
    // empty line follows it.
    QTest::newRow("blanks before head end")
        << "<html>\r\n<head>\r\n<title>T</title>\r\n<meta name=\"a\" content=\"b\">   </head>\r\n" + body
        << QStringList{"<html>", "<head>", "<title>T</title>", "<meta name=\"a\" content=\"b\">", "</HEAD>", ""} << ""
        << "T";
    // The title's lines are joined with blanks. The box gets " My Page " with a trailing blank,
    // while the line holds "<title> My Page</title>".
    QTest::newRow("four line title") << "<html>\r\n<head>\r\n<title>\r\nMy\nPage\r</title>\r\n</head>\r\n" + body
                                     << QStringList{"<html>", "<head>", "<title> My Page</title>", "</head>"} << ""
                                     << " My Page ";
    QTest::newRow("empty title") << "<html><head><title></title></head>" + body << QStringList()
                                 << EInvalidMetaTag::titleWithoutContent(kUrl) << "old title";
    // A tag inside the title stops the read with this text, which is given without the invalidHtml
    // wrapping.
    QTest::newRow("title with a tag") << "<html><head><title>A <b>B</b></title></head>" + body << QStringList()
                                      << QString("Title Tag improperly ended. Another tag starts before '</title>' tag")
                                      << "old title";
    // Without a title, a placeholder title line is inserted right after the head line and also
    // shown in the title box.
    QTest::newRow("no title, head alone on its line")
        << "<html>\r\n<head>\r\n<meta name=\"description\" content=\"D\">\r\n</head>\r\n" + body
        << QStringList{"<html>", "<head>", "<title>Title Missing - Pindle</title>", "<meta name=\"description\" content=\"D\">",
                       "</head>"}
        << "" << "Title Missing - Pindle";
    QTest::newRow("no title, head inside a line")
        << "<html><head><meta name=\"description\" content=\"D\"></head>" + body
        << QStringList{"<html>", "<head>", "<title>Title Missing - Pindle</title>", "<meta name=\"description\" content=\"D\">",
                       "</head>", ""}
        << "" << "Title Missing - Pindle";
    // The title box is already "T" when the missing script end stops the read, so the title is set
    // before scripts are checked.
    QTest::newRow("unclosed script") << "<html><head><title>T</title><script>var a;</head>" + body << QStringList()
                                     << invalidHtml("Invalid Usage in HEAD, Missing '</SCRIPT>' Tag - Cannot Continue!")
                                     << "T";
    QTest::newRow("unclosed style") << "<html><head><title>T</title><style>p{}</head>" + body << QStringList()
                                    << invalidHtml("Invalid Usage in HEAD, Missing '</STYLE>' Tag - Cannot Continue!")
                                    << "T";
    // Script and style blocks keep their text and are split at their tags. The link line comes
    // before them, and the style's first line keeps its content.
    QTest::newRow("script and style stay in place")
        << "<html><head><title>T</title><script>\r\nvar a = 1;\r\n</script><link rel=x><style>p {}</style></head>" + body
        << QStringList{"<html>", "<head>", "<title>T</title>", "<link rel=x>", "<script>", "var a = 1;", "</script>",
                       "<style>p {}", "</style>", "</head>", ""}
        << "" << "T";
    // A meta tag spread over lines is joined. The break inside the content is dropped with no
    // blank, giving "Twoparts".
    QTest::newRow("meta over two lines")
        << "<html>\r\n<head>\r\n<title>T</title>\r\n<meta name=\"description\"\r\n   content=\"Two\r\nparts\">\r\n</head>\r\n" + body
        << QStringList{"<html>", "<head>", "<title>T</title>", "<meta name=\"description\" content=\"Twoparts\">", "</head>"}
        << "" << "T";
    // Blanks around "=" go, and a run of blanks after the tag name becomes one. The double blank
    // between attributes and the blank before ">" stay.
    QTest::newRow("blanks around equals")
        << "<html><head><title>T</title>\r\n<META   name = \"keywords\"  content =  \"a b\" >\r\n<LINK    rel = x></head>" + body
        << QStringList{"<html>", "<head>", "<title>T</title>", "<META name=\"keywords\"  content=\"a b\" >", "<LINK rel=x>",
                       "</head>", ""}
        << "" << "T";
    // PICS-Label lines come right after the title, last one first. Then come the other meta lines
    // in page order, and the link line after them.
    QTest::newRow("pics-label order")
        << "<html><head><title>T</title><meta http-equiv=\"PICS-Label\" content=\"p1\"><meta name=\"m1\">"
           "<link rel=a><META http-equiv=\"PICS-Label\" content=\"p2\"><meta name=\"m2\"></head>" + body
        << QStringList{"<html>", "<head>", "<title>T</title>", "<META http-equiv=\"PICS-Label\" content=\"p2\">",
                       "<meta http-equiv=\"PICS-Label\" content=\"p1\">", "<meta name=\"m1\">", "<meta name=\"m2\">",
                       "<link rel=a>", "</head>", ""}
        << "" << "T";
}

void TestPage::normalisation()
{
    QFETCH(QString, page);
    QFETCH(QStringList, head);
    QFETCH(QString, message);
    QFETCH(QString, title);
    // Pages are stored as UTF-8 bytes, so the read's decoding must give back the row's text.
    const ReadOutcome out = readPage(page.toUtf8());
    QCOMPARE(out.messages, message.isEmpty() ? QStringList() : QStringList{message});
    // On failure the buffer's content is not compared, only the box and the title.
    if (message.isEmpty())
        QCOMPARE(out.lines, head);
    QCOMPARE(out.host.title, title);
}

void TestPage::fastStepsMatchStepwiseSteps()
{
    // The seed is fixed so a page that fails is generated again on every run.
    QRandomGenerator rng(20240517);
    int formatted = 0;
    for (int round = 0; round < 4000; ++round) {
        // The first 3900 rounds use up to 40 pieces and the last 100 up to 600, for long heads
        // with many edits.
        const QString page = generatedPage(rng, 1 + int(rng.bounded(round < 3900 ? 40 : 600)));
        const auto [fast, slow, fastError, slowError, fastTitle, slowTitle] = formatBothWays(page);
        // The cheap text comparison runs first. On a mismatch the page is printed and then
        // compared piece by piece, so the test output shows where the results differ.
        if (fastError != slowError || fast.text() != slow.text() || fastTitle != slowTitle) {
            qWarning().noquote() << "page:" << page;
            QCOMPARE(fastError, slowError);
            QCOMPARE(fast.lines(), slow.lines());
            QCOMPARE(fastTitle, slowTitle);
        }
        formatted += fastError.isEmpty();
    }
    // More than 1000 of the 4000 pages must pass every step. Otherwise the comparison would mostly
    // cover error paths.
    QVERIFY2(formatted > 1000, qPrintable(QString::number(formatted))); // most heads get through every step
}

// Long heads with the title first, late, missing or repeated, under each kind of line break. The
// title line must land right after the head line either way.
void TestPage::formattedHeadsAsBefore_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("titleLine"); // the line after the opening head tag, once formatted
    // Heads of a few thousand lines: the title step looks through all of them for a late title.
    auto metas = [](int from, int count, const QString &eol) {
        // Both %1 markers take the same index i, giving lines such as <meta name="m7"
        // content="v7">.
        QString out;
        for (int i = from; i < from + count; ++i)
            out += QStringLiteral("<meta name=\"m%1\" content=\"v%1\">").arg(i) + eol;
        return out;
    };
    const QString body = QStringLiteral("<body>oak</body></html>\r\n");
    const QString t = QStringLiteral("<title>Oak</title>");
    const QString crlf = QStringLiteral("\r\n");
    QTest::newRow("title first") << "<html>\r\n<head>\r\n" + t + crlf + metas(0, 3000, crlf) + "</head>\r\n" + body << t;
    // The title follows 3000 meta lines, so the title step must search the whole head.
    QTest::newRow("title late") << "<html>\r\n<head>\r\n" + metas(0, 3000, crlf) + t + "\r\n</head>\r\n" + body << t;
    // The title shares a line with a meta tag and must still be split out to its own line.
    QTest::newRow("title late, in a META line")
        << "<html>\r\n<head>\r\n" + metas(0, 3000, crlf) + "<meta name=\"x\">" + t + "\r\n</head>\r\n" + body << t;
    // With no title anywhere, the placeholder title line is expected after the head line.
    QTest::newRow("title missing") << "<html>\r\n<head>\r\n" + metas(0, 3000, crlf) + "</head>\r\n" + body
                                   << HeadFormatter::placeholderTitle();
    // With two titles, the first one found is the one that ends up after the head line.
    QTest::newRow("several titles")
        << "<html>\r\n<head>\r\n" + metas(0, 1500, crlf) + t + crlf + metas(1500, 1500, crlf) + "<title>Walnut</title>\r\n</head>\r\n" + body
        << t;
    for (const char *eol : {"\n", "\r", "\r\n\n"}) {
        const QString e = QString::fromLatin1(eol);
        // Row names spell CR and LF out as letters, so each name stays printable on one line.
        QTest::addRow("title late, breaks %s", qPrintable(QString(e).replace("\r", "CR").replace("\n", "LF")))
            << "<html>" + e + "<head>" + e + metas(0, 3000, e) + t + e + "</head>" + e + body << t;
    }
    // LF, CR and CRLF breaks mixed in one head, with the title after all three runs.
    QTest::newRow("title late, mixed breaks")
        << "<html>\n<head>\r" + metas(0, 1000, "\n") + metas(1000, 1000, "\r") + metas(2000, 1000, crlf) + t + "\r</head>\n" + body << t;
    // With no line breaks at all, the whole head sits on the "<html>" line before formatting.
    QTest::newRow("title late, head in one line")
        << "<html><head>" + metas(0, 3000, QString()) + t + "</head>" + body << t;
}

// The head formatted fast is the head the stepwise steps give, line for line, wherever the
// title stands.
void TestPage::formattedHeadsAsBefore()
{
    QFETCH(QString, page);
    QFETCH(QString, titleLine);
    const auto [fast, slow, fastError, slowError, fastTitle, slowTitle] = formatBothWays(page);
    QCOMPARE(fastError, QString());
    QCOMPARE(slowError, QString());
    QCOMPARE(fastTitle, slowTitle);
    if (fast.text() != slow.text())
        QCOMPARE(fast.lines(), slow.lines());
    // lineIndex is case-blind, so it finds the head line whichever case the formatting leaves it
    // in. The next line must be the expected title line.
    QCOMPARE(fast.line(fast.lineIndex(QStringLiteral("<head>")) + 1), titleLine);
}

// A name of "!" marks rows where ParseMetaTag must throw EInvalidMetaTag.
void TestPage::metaLineParsing_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("content");
    QTest::newRow("name then content") << "<meta name=\"description\" content=\"A shop\">" << "description" << "A shop";
    QTest::newRow("capitals, blanks") << "  <META NAME=\"Keywords\" CONTENT=\" a, b \">  " << "Keywords" << "a, b";
    // With content before name, the name field comes back empty and the content holds the name
    // attribute's value.
    QTest::newRow("content first") << "<meta content=\"c\" name=\"description\">" << "" << "description";
    QTest::newRow("http-equiv") << "<meta http-equiv=\"keywords\" content=\"kw\">" << "keywords" << "kw";
    // A closing "/" before ">", with or without a blank, is not part of the content.
    QTest::newRow("xhtml end") << "<meta name=\"description\" content=\"abc\" />" << "description" << "abc";
    QTest::newRow("xhtml end without blank") << "<meta name=\"keywords\" content=\"x\"/>" << "keywords" << "x";
    QTest::newRow("no content attribute") << "<meta name=\"description\">" << "" << "description";
    // A line that is not a meta tag throws. It does not come back as empty fields.
    QTest::newRow("not a meta line") << "<link rel=\"description\">" << "!" << "";
    QTest::newRow("equals first") << "<meta =\"x\" content=\"y\">" << "!" << "";
    // A CONTENT key right after the first "=" makes the line unparsable.
    QTest::newRow("content right after the first equals") << "<meta name=CONTENT=\"description\">" << "!" << "";
    // The first and last characters go whole, also where they lie outside the BMP (a rocket).
#define ROCKET "\xf0\x9f\x9a\x80"
    // An unquoted value loses its first and last characters as if they were quotes. "ab" plus the
    // rocket gives "b", which shows the 4-byte character is dropped whole.
    QTest::newRow("rocket last, unquoted") << "<meta name=\"keywords\" content=ab" ROCKET ">" << "keywords" << "b";
    QTest::newRow("rocket first, unquoted") << "<meta name=\"keywords\" content=" ROCKET "ab>" << "keywords" << "a";
    QTest::newRow("rockets as quotes") << "<meta name=" ROCKET "keywords" ROCKET " content=" ROCKET "x" ROCKET ">" << "keywords" << "x";
    QTest::newRow("rockets inside quotes") << "<meta name=\"keywords\" content=\"" ROCKET "x" ROCKET "\">" << "keywords"
                                           << ROCKET "x" ROCKET;
    QTest::newRow("rocket closes the line") << "<meta name=\"keywords\" content=\"x\"" ROCKET << "keywords" << "x";
    QTest::newRow("rocket alone between quotes") << "<meta name=\"keywords\" content=\"" ROCKET "\">" << "keywords" << ROCKET;
    // One character alone, taken as both quotes, leaves an empty content.
    QTest::newRow("rocket alone") << "<meta name=\"keywords\" content=" ROCKET ">" << "keywords" << "";
#undef ROCKET
}

void TestPage::metaLineParsing()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(QString, content);
    // Rows with a real name must not throw. For the others, the catch checks the message. A row
    // that expects a throw but gets none fails at the name comparison.
    try {
        const MetaTagFields f = ParseMetaTag(line);
        QCOMPARE(f.name, name);
        QCOMPARE(f.content, content);
    } catch (const EInvalidMetaTag &e) {
        QCOMPARE(name, QStringLiteral("!"));
        QCOMPARE(e.message(), QStringLiteral("not valid meta tag"));
    }
}

// Each row's meta lines are placed in one fixed page. The description and keyword columns give the
// boxes afterwards, where "old ..." means the read left them alone.
void TestPage::reader_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("keywords");
    const QString old = QStringLiteral("old description"), oldKw = QStringLiteral("old keywords");
    QTest::newRow("both") << "<meta name=\"keywords\" content=\"oak, walnut\"><meta name=\"description\" content=\"Tables.\">"
                          << "Tables." << "oak, walnut";
    QTest::newRow("name with capital") << "<meta name=\"Description\" content=\"Cap\">" << "Cap" << oldKw;
    // Single quotes and bare values are not matched as the description key, so the box is not
    // touched.
    QTest::newRow("single quotes") << "<meta name='description' content=\"s\">" << old << oldKw;
    QTest::newRow("no quotes") << "<meta name=description content=\"s\">" << old << oldKw;
    // The search stops at the first line naming the key. That line puts the key in the content, so
    // no description is set and the later line is never read.
    QTest::newRow("content before name, later one not looked at")
        << "<meta content=\"c\" name=\"description\"><meta name=\"description\" content=\"later\">" << old << oldKw;
    // A line that fails to parse is skipped, and the search goes on to the next one.
    QTest::newRow("unparsable line skipped") << "<meta name=CONTENT=\"description\"><meta name=\"description\" content=\"second\">"
                                             << "second" << oldKw;
    QTest::newRow("http-equiv") << "<meta http-equiv=\"keywords\" content=\"kw\">" << old << "kw";
    // With two descriptions, the first one found wins.
    QTest::newRow("two descriptions") << "<meta name=\"description\" content=\"first\"><meta name=\"description\" content=\"second\">"
                                      << "first" << oldKw;
    // The key appearing inside the key words' content does not make it the description.
    QTest::newRow("key word content names the description")
        << "<meta name=\"keywords\" content=\"&quot;description&quot; \"description\"\">" << old << "&quot;description&quot; \"description\"";
    QTest::newRow("key in a link line ends the search") << "<link title=\"description\"><meta name=\"description\" content=\"d\">"
                                                        << "d" << oldKw;
    // Blanks around "=" are removed inside content values too, so "a = b" reaches the box as
    // "a=b".
    QTest::newRow("content with blanks around equals") << "<meta name=\"description\" content=\"a = b\">" << "a=b" << oldKw;
    QTest::newRow("rocket last, unquoted") << "<meta name=\"keywords\" content=ab\xf0\x9f\x9a\x80>" << old << "b";
}

void TestPage::reader()
{
    QFETCH(QString, head);
    QFETCH(QString, description);
    QFETCH(QString, keywords);
    // The title keeps its blanks: " Shop " is put into the box as it stands.
    const ReadOutcome out = readPage(("<html><head><title> Shop </title>" + head + "</head><body></body></html>").toUtf8());
    QCOMPARE(out.messages, QStringList());
    QCOMPARE(out.host.title, QStringLiteral(" Shop "));
    QCOMPARE(out.host.description, description);
    QCOMPARE(out.host.keywords, keywords);
}

void TestPage::readerStatusAndFailures()
{
    {
        RecordingMessages boxes;
        RecordingHost host;
        WorkBuffer buffer;
        PageHeadReader reader(buffer, host);
        // An empty URL and one starting with the \x01 character both count as no page. Each shows
        // "No File Selected." and sets no status at all.
        QCOMPARE(reader.read(QString(), QStringLiteral("/nonexistent")), PageHeadReader::Result::NoFile);
        QCOMPARE(reader.read(QStringLiteral("\x01http://x"), QStringLiteral("/nonexistent")), PageHeadReader::Result::NoFile);
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("No File Selected."));
        QVERIFY(host.statuses.isEmpty());

        // A path that cannot be opened gives NotLoaded, a plain box, panel 0 back at "Ready",
        // panel 2 "Reading Failed", and the wait cursor off again.
        QCOMPARE(reader.read(kUrl, QStringLiteral("/nonexistent/temp.zvt")), PageHeadReader::Result::NotLoaded);
        QCOMPARE(boxes.boxes.last().kind, Messages::Kind::Plain);
        QCOMPARE(boxes.boxes.last().text, QStringLiteral("Could not Load File, Error 101!"));
        QCOMPARE(host.status[0], QStringLiteral("Ready"));
        QCOMPARE(host.status[2], QStringLiteral("Reading Failed"));
        QVERIFY(!host.cursor);
    }
    const ReadOutcome good = readPage("<html><head><title>T</title></head><body></body></html>");
    QCOMPARE(good.result, PageHeadReader::Result::Read);
    // The first four status texts come in this order. The later ones are only checked for
    // presence.
    QCOMPARE(good.host.statuses.mid(0, 4), (QStringList{"Working", "Loading Page Description And Keywords from " + kUrl,
                                                          "Loading file " + kUrl, "Processing CRLF..."}));
    for (const char *s : {"Processing Setup meta lines...", "Positioning Head Block...", "Correcting Formating - Title Line...",
                          "Positioning Title Line...", "Look for Link section...", "Looking for HTML 4.0 (Possible Values) ...",
                          "Completing ", "Completing <Head> section formatting", "Building Tag List...",
                          "Reading Tags..."})
        QVERIFY2(good.host.statuses.contains(QString::fromUtf8(s)), s);
    QCOMPARE(good.host.status[0], QStringLiteral("Ready"));
    QCOMPARE(good.host.status[2], QStringLiteral("Files Read Successfully"));

    // Windows-1252 page text.
    const ReadOutcome cp = readPage("<html><head><title>Caf\xe9</title></head><body></body></html>");
    // The lone byte E9 is not valid UTF-8, so the page is decoded as Windows-1252 and the title
    // reads "Café".
    QCOMPARE(cp.host.title, QStringLiteral("Caf\u00e9"));
}

// Each row lists the tokens commaTextTokens gives for a text.
void TestPage::tokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("blanks and commas") << "web, site promotion" << QStringList{"web", "site", "promotion"};
    // Quotes keep blanks inside one token, and a comma right after the closing quote does not add
    // an empty token.
    QTest::newRow("quoted") << " \"site promotion\",web" << QStringList{"site promotion", "web"};
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"" << QStringList{"say \"hi\""};
    // A leading comma adds an empty token, a trailing one adds none, and each extra comma adds
    // one. So ",,," gives three.
    QTest::newRow("leading comma") << ",a" << QStringList{"", "a"};
    QTest::newRow("trailing comma") << "a," << QStringList{"a"};
    QTest::newRow("two commas") << "a,,b" << QStringList{"a", "", "b"};
    QTest::newRow("blanks between commas") << "a, ,b" << QStringList{"a", "", "b"};
    QTest::newRow("commas only") << ",,," << QStringList{"", "", ""};
    QTest::newRow("unclosed quote takes the rest") << "a \"b c" << QStringList{"a", "b c"};
    QTest::newRow("quote then text") << "\"ab\"cd" << QStringList{"ab", "cd"};
    QTest::newRow("empty") << "" << QStringList{};
    // The text is 5 UTF-16 units with a NUL in the middle. Everything from the NUL on is ignored,
    // so "c" is lost.
    QTest::newRow("nul ends the text") << QString::fromUtf16(u"a b\0c", 5) << QStringList{"a", "b"};
}

void TestPage::tokens()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QCOMPARE(commaTextTokens(text), tokens);
}

// Expected lines must appear in the report and absent lines must not.
void TestPage::repetitionAndLengths_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("expected"); // lines that must be in the report
    QTest::addColumn<QStringList>("absent");
    const QString kwOk = " REPORT: You are using the Key words tag effectively";
    const QString kwBad = " REPORT: Warning, You are not using the Key words tag effectively";
    const QString dOk = " REPORT: You are using the Description tag effectively";
    const QString dBad = " REPORT: Warning, You are not using the Description tag effectively";
    const QString pass = " INFO: The Key Words Passed The Repetition Check!";
    // Key words are used well from 500 to 1000 characters inclusive. The rows sit one either side
    // of each bound.
    for (int n : {499, 500, 1000, 1001})
        QTest::addRow("key words %d", n) << QString(n, u'k') << "" << QStringList{n == 499 || n == 1001 ? kwBad : kwOk, " You are using: " + QString::number(n) + " Characters"}
                                      << QStringList{};
    // A description is used well from 150 to 200 characters inclusive.
    for (int n : {149, 150, 200, 201})
        QTest::addRow("description %d", n) << "" << QString(n, u'd') << QStringList{n == 149 || n == 201 ? dBad : dOk, " You are using: " + QString::number(n) + " Characters"}
                                         << QStringList{};
    // Lengths count characters: a character beyond U+FFFF is one, not two UTF-16 units.
    const QString rocket = QString::fromUtf8("\U0001F680");
    // The rocket counts as one character, so "🚀 Fast rockets" is 1 + 13 = 14 characters, though
    // its UTF-16 size is 15.
    QTest::newRow("description with a rocket") << "" << rocket + " Fast rockets" << QStringList{" You are using: 14 Characters"} << QStringList{};
    // 501 rockets are 1002 UTF-16 units but 501 characters, so the key words are judged in range.
    QTest::newRow("key words 501 rockets") << rocket.repeated(501) << "" << QStringList{kwOk, " You are using: 501 Characters"} << QStringList{};
    QTest::newRow("key words 1001 rockets") << rocket.repeated(1001) << "" << QStringList{kwBad, " You are using: 1001 Characters"} << QStringList{};
    QTest::newRow("description 150 rockets") << "" << rocket.repeated(150) << QStringList{dOk, " You are using: 150 Characters"} << QStringList{};
    // Seven uses of one token disqualify the tag and drop the pass line. Six pass.
    QTest::newRow("seven times") << "a a a a a a a b" << ""
                                 << QStringList{"WARNING! Keyword a is repeated 7 times throughout keywords. Keywords Tag will be disqualified!"}
                                 << QStringList{pass};
    QTest::newRow("six times") << "a a a a a a b" << "" << QStringList{pass} << QStringList{};
    // Repeats are counted case-blind, and the warning names the token as first spelled, "Widget".
    QTest::newRow("case folded") << "Widget, widget WIDGET wIdget widget WIDGET widget" << ""
                                 << QStringList{"WARNING! Keyword Widget is repeated 7 times throughout keywords. Keywords Tag will be disqualified!"}
                                 << QStringList{};
    // A quoted token counts as one word, "a b", not as two.
    QTest::newRow("quoted stays one") << "\"a b\" \"a b\" \"a b\" \"a b\" \"a b\" \"a b\" \"a b\"" << ""
                                      << QStringList{"WARNING! Keyword a b is repeated 7 times throughout keywords. Keywords Tag will be disqualified!"}
                                      << QStringList{};
    // The seven leading commas give seven empty tokens, which count as one repeated word. The
    // warning then shows the empty name between two blanks.
    QTest::newRow("empty tokens") << ",,,,,,,x" << ""
                                  << QStringList{"WARNING! Keyword  is repeated 7 times throughout keywords. Keywords Tag will be disqualified!"}
                                  << QStringList{};
    // Empty key words still pass the repetition check. They give neither description verdict,
    // because there are no key words to look for.
    QTest::newRow("empty key words") << "" << "Some words" << QStringList{kwBad, " You are using: 0 Characters", pass}
                                     << QStringList{" WARNING! Keywords not found in page description.",
                                                    " Description Tag Passes: Keywords found in page description."};
}

void TestPage::repetitionAndLengths()
{
    QFETCH(QString, keywords);
    QFETCH(QString, description);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    QList<TallyEntry> t;
    const QStringList report = keywordChecks(keywords, description, t);
    for (const QString &l : expected)
        QVERIFY2(report.contains(l), qPrintable(l));
    for (const QString &l : absent)
        QVERIFY2(!report.contains(l), qPrintable(l));
    // The fixed lines keep their places: 14 before the length block, 37 lines with one row-33 line.
    QCOMPARE(report.value(0), QStringLiteral("1) Key Word Repetition (Spamming) and Usage Check"));
    QCOMPARE(report.value(1), separator());
    // separator() must be 85 characters long.
    QCOMPARE(report.value(1).size(), 85);
    QCOMPARE(report.last(), QString());
}

// The line column is the verdict at row 33. Empty means there is no verdict line.
void TestPage::descriptionCheck_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("line"); // row 33, or empty for none
    // Key words are matched case-blind against whole description tokens, so "widgets" finds
    // "Widgets".
    QTest::newRow("found") << "oak, widgets" << "Buy Widgets now" << " Description Tag Passes: Keywords found in page description.";
    // The full stop stays on the token, so "widgets." does not match "widgets".
    QTest::newRow("full stop keeps it apart") << "widgets" << "Buy widgets." << " WARNING! Keywords not found in page description.";
    QTest::newRow("part of a token") << "oak" << "oaken tables" << " WARNING! Keywords not found in page description.";
    // A blank description has no tokens, so no verdict is printed.
    QTest::newRow("no description tokens") << "oak" << "  " << "";
    QTest::newRow("no key words") << "" << "oak" << "";
}

void TestPage::descriptionCheck()
{
    QFETCH(QString, keywords);
    QFETCH(QString, description);
    QFETCH(QString, line);
    QList<TallyEntry> t;
    const QStringList report = keywordChecks(keywords, description, t);
    const int heading = int(report.indexOf("2) Check for the usage of Key words in the description meta tag and description usage"));
    QVERIFY(heading > 0);
    // The verdict sits 8 lines after the section heading. When that line starts with " REPORT:"
    // there is no verdict, and the row must expect none.
    const QString row33 = report.value(heading + 8);
    QCOMPARE(row33.startsWith(" REPORT:") ? QString() : row33, line);
}

// The first line is the count of body characters checked, N. Each key word then gets a "word -
// count " line, in key word order.
void TestPage::bodyCounts_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QStringList>("lines"); // the N line, then the count lines
    QTest::newRow("markup around words")
        << "<html><head></head><BODY bgcolor=oak><p>oak</p><a href=oak>Oak=tables</a> oaken oak_tree</BODY>"
        << "oak, tables, \"tables oak\", chairs"
        << QStringList{"- Checking the first 64 characters of the body text.", "oak - 4 ", "tables - 1 ", "tables oak - 0 ",
                       "chairs - 0 "};
    // The token that is only a blank and the empty token get no count line, so only "a" is listed.
    QTest::newRow("skipped words") << "<body>a</body>" << "\" \",,a" << QStringList{"- Checking the first 2 characters of the body text.", "a - 1 "};
    QTest::newRow("trimmed in its line") << "<body>x y</body>" << "\" x \"" << QStringList{"- Checking the first 4 characters of the body text.", "x - 0 "};
    // The checked text runs from just after "<body" to before "</body>". Here ">" plus 119 "z"
    // gives 120.
    QTest::newRow("120 characters") << "<body>" + QString(119, u'z') + "</body>" << "z"
                                    << QStringList{"- Checking the first 120 characters of the body text.", "z - 0 "};
    // The cap is 5000 characters. After ">" and a blank, "w" stands at each even place from 2, so
    // places 2 to 4998 give 2499 matches.
    QTest::newRow("capped at 5000") << "<body> " + QString("w ").repeated(3000) + "</body>" << "w"
                                    << QStringList{"- Checking the first 5000 characters of the body text.", "w - 2499 "};
    // ">" and 4995 blanks put "word" at places 4996 to 4999. The following "y" falls past the cap,
    // yet "word" still does not count.
    QTest::newRow("word cut at the cap") << "<body>" + QString(4995, u' ') + "wordy</body>" << "word"
                                         << QStringList{"- Checking the first 5000 characters of the body text.", "word - 0 "};
    // Without "</body>" the text runs to the page's end: ">oak oak" is 8 characters.
    QTest::newRow("no body end") << "<body>oak oak" << "oak" << QStringList{"- Checking the first 8 characters of the body text.", "oak - 2 "};
    // Without a body tag nothing is checked, N is 0, and every count is 0.
    QTest::newRow("no body") << "<html>oak</html>" << "oak" << QStringList{"- Checking the first 0 characters of the body text.", "oak - 0 "};
    const QString rocket = QString::fromUtf8("\U0001F680");
    // ">" and 59 rockets make 60 characters, though their UTF-16 size is 119.
    QTest::newRow("rockets are characters") << "<body>" + rocket.repeated(59) + "</body>" << "x"
                                            << QStringList{"- Checking the first 60 characters of the body text.", "x - 0 "};
    // The 5000th character is a rocket: it is searched whole, not cut after its first half.
    QTest::newRow("cap keeps a pair whole") << "<body>" + QString(4998, u' ') + rocket + " " + rocket + "</body>" << rocket
                                            << QStringList{"- Checking the first 5000 characters of the body text.", rocket + " - 1 "};
    // Matches may overlap: in ">aa aa aa", "aa aa" is found at two places that share the middle
    // "aa".
    QTest::newRow("overlapping") << "<body>aa aa aa</body>" << "\"aa aa\"" << QStringList{"- Checking the first 9 characters of the body text.", "aa aa - 2 "};
}

void TestPage::bodyCounts()
{
    QFETCH(QString, page);
    QFETCH(QString, keywords);
    QFETCH(QStringList, lines);
    const QList<TallyEntry> t = tally(commaTextTokens(keywords));
    const QStringList report = bodyCheck(page, t);
    // The N line is at index 12 and an empty line at 13. The counts start at 14 and are rejoined
    // here to match the column.
    QCOMPARE(report.value(13), QString());
    QCOMPARE(QStringList{report.value(12)} + report.mid(14), lines);
    QCOMPARE(report.value(3), QStringLiteral("3) Check Body Text for Key Word Usage & Counts"));
    // The literal reference, fed the same tally, must give the same lines as bodyCheck.
    QCOMPARE(referenceBodyCheck(page, t), lines);
}

void TestPage::bodyCountsMatchLiteralSearch()
{
    // Fixed seed. Random pages and key words, and the fast tally and body check must match the
    // literal ones.
    QRandomGenerator rng(77);
    // The words include an empty one, a blank, case pairs, overlapping ones and ones with the
    // rocket, so skipping, folding and overlaps are all reached.
    const QStringList words{"oak", "Oak", "oak tree", "a", "aa", "a a", "tree", "=", "<", "x_y", "x", "y", " ", "", ">",
                            "oak,", "walnut", "caf\u00e9", "CAF\u00c9", "\U0001F680", "a\U0001F680"};
    const QStringList bits{"oak", " ", "tree", "<p>", "</p>", "=", "a", "x_y", "\r\n", "walnut", "caf\u00e9", "-", ".",
                           "<body>", "</body>", ">", "<", "\U0001F680"};
    for (int round = 0; round < 1500; ++round) {
        // Seven pages in eight start with "<body" with no ">", and the rest have no body tag at
        // all.
        QString page = rng.bounded(8) ? QStringLiteral("<html><head></head><body") : QString();
        // The last 50 rounds build pages of up to 3000 pieces, so the 5000-character cap is
        // reached.
        const int n = int(rng.bounded(round < 1450 ? 60 : 3000));
        for (int i = 0; i < n; ++i)
            page += bits[rng.bounded(int(bits.size()))];
        QStringList tokens;
        for (int i = int(rng.bounded(12)); i > 0; --i)
            tokens << words[rng.bounded(int(words.size()))];
        const QList<TallyEntry> fast = tally(tokens);
        const QList<TallyEntry> slow = referenceTally(tokens);
        // The tallies must agree entry by entry, in the same order, before the body counts are
        // compared.
        QCOMPARE(fast.size(), slow.size());
        for (int i = 0; i < fast.size(); ++i) {
            QCOMPARE(fast[i].word, slow[i].word);
            QCOMPARE(fast[i].count, slow[i].count);
        }
        const QStringList report = bodyCheck(page, fast);
        const QStringList got = QStringList{report.value(12)} + report.mid(14);
        // On a mismatch the page and tokens are printed before the failing comparison.
        if (got != referenceBodyCheck(page, slow)) {
            qWarning().noquote() << "page:" << page << "tokens:" << tokens;
            QCOMPARE(got, referenceBodyCheck(page, slow));
        }
    }
}

// The page copy decodes only the start of a large page and reads the rest in pieces: what the
// head read and the body check get from it must be what they get from the whole page decoded
// and loaded as plain text. The pages cross the pieces and the part kept with every kind of
// byte: UTF-8 sequences, bytes that make the file Windows-1252 (also far past the body), byte
// order marks, lone CRs and LFs, and pages with no body tag.
void TestPage::pageCopyMatchesWholePage()
{
    // Every round rewrites the same file, truncating it first, so no bytes of a longer earlier
    // page stay behind.
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/temp.zvt");
    QRandomGenerator rng(1999);
    // Byte pieces, some of them single bytes that are not valid UTF-8 alone, so joined pages may
    // decode as UTF-8 or fall back.
    const QList<QByteArray> bits{"<html><head><title>t</title>", "</head>", "<body", "<BODY bgcolor=x>", "</body>",
                                 "<frameset>", "\r\n", "\r", "\n", "oak", " ", "<p>", "=", "\xc3\xa9", "\xf0\x9f\x9a\x80",
                                 "\xe9", "\xef\xbb\xbf", "\xc5\xbf", "walnut oak, table"};
    // The word list includes "é", so how the page is decoded changes the counts.
    const QList<TallyEntry> words = tally(commaTextTokens(QStringLiteral("oak walnut table \u00e9")));
    // Sequences, whole and broken, across the end of the first piece the file is read in, far
    // past what is kept: they alone decide how the start of the page is decoded.
    QList<QByteArray> pages;
    // The padding with "a" places each sequence at byte offsets 65533 to 65536, so the sequence
    // starts before, at or after that boundary.
    const QByteArray start = "<head><title>\xc3\xa9</title></head><body>\xc3\xa9 oak ";
    // The literals are split, as in "\xc3" "a", because a hex escape runs on over later hex
    // digits. "\xc3a" would be read as one escape.
    for (const QByteArray &sequence : {QByteArray("\xc3\xa9"), QByteArray("\xc3" "a"), QByteArray("\xf0\x9f\x9a\x80"),
                                       QByteArray("\xe2\x82" "a"), QByteArray("\xf0\x9f\x9a")})
        for (qsizetype at : {65533, 65534, 65535, 65536})
            pages << start + QByteArray(at - start.size(), 'a') + sequence + " oak</body>";
    // The fixed boundary pages come first, then 300 random ones.
    for (int round = 0; round < 300 + pages.size(); ++round) {
        QByteArray bytes;
        if (round < pages.size())
            bytes = pages[round];
        else if (rng.bounded(4) == 0)
            bytes += "\xef\xbb\xbf";
        // Now and then a page that runs well past one piece and past what is kept after the body.
        const int parts = round < pages.size() ? 0 : int(rng.bounded(round % 10 == 0 ? 40000 : 200));
        // Every tenth random round draws up to 40000 pieces, and the others up to 200.
        for (int i = 0; i < parts; ++i) {
            const QByteArray &bit = bits[rng.bounded(int(bits.size()))];
            // Windows-1252 bytes only rarely, so that most pages stay UTF-8.
            if (bit == "\xe9" && rng.bounded(round % 10 == 0 ? 40000 : 20) != 0)
                continue;
            // The lone Windows-1252 byte is kept 1 time in 20, or 1 in 40000 on the long rounds,
            // so most pages stay UTF-8.
            bytes += bit;
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();

        // The reference: the whole byte string decoded at once and loaded as plain text, with
        // every kind of line break.
        const QString decoded = decodePageText(bytes);
        WorkBuffer whole;
        whole.loadPlainText(decoded);
        PageCopy page;
        QVERIFY(page.load(path));
        // The same bytes handed over in small pieces, cut anywhere: inside a sequence, "<body" or
        // a byte order mark.
        PageCopy pieces;
        // Read position in bytes for the callback below. It hands over 1 to 7 bytes per call,
        // never more than max or than is left, and returns 0 at the end.
        qsizetype at = 0;
        QVERIFY(pieces.load([&](char *buffer, qint64 max) {
            const qint64 n = std::min<qint64>({max, bytes.size() - at, 1 + qint64(rng.bounded(7))});
            std::memcpy(buffer, bytes.constData() + at, size_t(n));
            at += n;
            return n;
        }));
        // Loading in tiny pieces must give the same body as loading from the file, even where a
        // cut falls inside a sequence.
        QCOMPARE(pieces.body().found, page.body().found);
        QCOMPARE(pieces.body().before, page.body().before);
        QCOMPARE(pieces.body().text, page.body().text);
        // The head must be the decoded text up to and including "<body", 5 characters past its
        // case-blind start. With no body tag it is the whole text.
        const QString head = page.takeHead();
        QCOMPARE(pieces.takeHead(), head);
        const qsizetype body = nocase::indexOf(decoded, u"<body");
        // The body check on the page copy's body must equal the one on the whole decoded text.
        if (head != (body < 0 ? decoded : decoded.left(body + 5)) || bodyCheck(page.body(), words) != bodyCheck(whole.text(), words)) {
            qWarning().noquote() << "page:" << bytes.left(2000).toHex();
            QCOMPARE(head, body < 0 ? decoded : decoded.left(body + 5));
            QCOMPARE(bodyCheck(page.body(), words), bodyCheck(whole.text(), words));
        }
    }
    PageCopy missing;
    // A missing file makes load return false and leaves the copy unloaded.
    QVERIFY(!missing.load(dir.path() + QStringLiteral("/none.zvt")));
    QVERIFY(!missing.isLoaded());
}

namespace {
// A workbench started against a scripted FrontPage in a program folder of its own.
struct Workbench
{
    // The fake FrontPage gets its URL and page before createWorkbenchWindows runs, because the
    // windows read the page while being created. The members are built before this body runs, so
    // the program folder, message recorder and fake exist for that read.
    explicit Workbench(const QByteArray &page, const QString &url = kUrl)
    {
        fp.topPageUrl = url;
        fp.pageText = page;
        createWorkbenchWindows();
    }
    // The windows are destroyed before the members, so the fake and folder outlive them. The
    // report hook is reset, so no lambda holding a finished test's locals is left behind.
    ~Workbench()
    {
        destroyWorkbenchWindows();
        ReportWindow::setShowModalHookForTests({});
    }
    TempProgramFolder folder;
    RecordingMessages boxes;
    FakeFrontPage fp;
};

// The keyword content "oak, tables" is 11 characters. The body text after "<body" is ">" plus
// "<p>Oak tables, made to order.</p>", 1 + 33 = 34 characters, which is the N windowAnalysisReport
// expects.
const QByteArray kShop = "<html><head><title>Oak Shop</title>\r\n"
                         "<meta name=\"description\" content=\"Oak tables and oak chairs\">\r\n"
                         "<meta name=\"keywords\" content=\"oak, tables\">\r\n"
                         "</head><body><p>Oak tables, made to order.</p></body></html>\r\n";
} // namespace

void TestPage::windowReadsAndRefreshes()
{
    Workbench wb(kShop);
    QCOMPARE(wb.boxes.texts(), QStringList());
    QCOMPARE(Form1->memo3->toPlainText(), QStringLiteral("Oak Shop"));
    QCOMPARE(Form1->Memo4->toPlainText(), QStringLiteral("Oak tables and oak chairs"));
    QCOMPARE(Form1->Memo5->toPlainText(), QStringLiteral("oak, tables"));
    QCOMPARE(Form1->StatusBar1->panel(0), QStringLiteral("Ready"));
    QCOMPARE(Form1->StatusBar1->panel(2), QStringLiteral("Files Read Successfully"));
    // The head's meta names are listed with "=" appended, in page order.
    QCOMPARE(Form1->HeadTagList, (QStringList{"description=", "keywords="}));
    QVERIFY(Form1->SpeedButton28->isEnabled());
    QVERIFY(!Form1->pageCommandRunning());
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // Refresh to a page without a description: the old description does not stay under the new URL.
    wb.fp.topPageUrl = QStringLiteral("http://www.example.com/other.htm");
    // The new page has no description or key words. The boxes must be emptied, not left holding
    // the old page's values.
    wb.fp.pageText = "<html><head><title>Other</title></head><body></body></html>";
    Form1->SpeedButton1Click();
    // A refresh takes the new URL for the window title and for the page list.
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Sembrit: http://www.example.com/other.htm"));
    QCOMPARE(Form1->PageList, QStringList{"http://www.example.com/other.htm"});
    QCOMPARE(Form1->memo3->toPlainText(), QStringLiteral("Other"));
    QCOMPARE(Form1->Memo4->toPlainText(), QString());
    QCOMPARE(Form1->Memo5->toPlainText(), QString());

    // An automation error ends Refresh before the read.
    wb.fp.failingMethods << QStringLiteral("vtiGetDocToFile");
    // When the fake's "vtiGetDocToFile" fails, the exception leaves SpeedButton1Click before the
    // page is read, so the boxes keep the emptied values.
    wb.fp.pageText = kShop;
    QVERIFY_THROWS_EXCEPTION(Exception, Form1->SpeedButton1Click());
    QCOMPARE(Form1->Memo4->toPlainText(), QString());

    // No page open in the Editor.
    wb.fp.failingMethods.clear();
    // With no page open, the click shows "No File Selected." and leaves panel 2 as it was.
    wb.fp.topPageUrl.clear();
    Form1->StatusBar1->setPanel(2, QStringLiteral("before"));
    Form1->SpeedButton1Click();
    QCOMPARE(wb.boxes.texts().last(), QStringLiteral("No File Selected."));
    QCOMPARE(Form1->StatusBar1->panel(2), QStringLiteral("before"));
}

void TestPage::windowKeyNotice()
{
    Workbench wb(kShop);
    const QString notice = QStringLiteral(
        "DATA ENTRY IS NOT REQUIRED\n\r\n\rThese values are read in directly from the active page in your HTML editor.\n\r\n\r"
        "If you want to change the values in these fields tou must change the values in the HTML.\n\rTo update the values: "
        "Update the HTML meta tags with Pindle and then click on the [Refresh from the editor] button");
    // Keys in any of the three boxes show the same information notice. The title box takes the key
    // as typed, and the other two stay unchanged.
    for (QPlainTextEdit *box : {Form1->memo3, Form1->Memo5, Form1->Memo4}) {
        const QString before = box->toPlainText();
        wb.boxes.clear();
        QTest::keyClick(box, Qt::Key_X);
        QCOMPARE(wb.boxes.texts(), QStringList{notice});
        QCOMPARE(wb.boxes.boxes[0].kind, Messages::Kind::Information);
        if (box == Form1->memo3)
            QVERIFY(box->toPlainText().contains(u'x')); // the title box takes the key
        else
            QCOMPARE(box->toPlainText(), before);
    }
    wb.boxes.clear();
    // Even Shift alone brings up the notice once.
    QTest::keyClick(Form1->Memo5, Qt::Key_Shift);
    QCOMPARE(wb.boxes.boxes.size(), 1);
}

void TestPage::windowAnalysisReport()
{
    Workbench wb(kShop);
    QStringList shown;
    // The hook takes the report's lines instead of showing the window modally, so the test can go
    // on.
    ReportWindow::setShowModalHookForTests([&](ReportWindow *w) { shown = w->Lines(); });
    // The analysis reads the page again, so the typed title is replaced by the page's own.
    Form1->memo3->setPlainText(QStringLiteral("typed"));
    Form1->SpeedButton28Click();
    QCOMPARE(wb.boxes.texts(), QStringList());
    QCOMPARE(Form1->memo3->toPlainText(), QStringLiteral("Oak Shop"));
    QVERIFY(shown.size() > 60);
    // The report opens with two lines before check 1, so check 1's heading is at index 2.
    QVERIFY(shown[0].startsWith(QStringLiteral("for the Full Version of this product visit http://")));
    QCOMPARE(shown[2], QStringLiteral("1) Key Word Repetition (Spamming) and Usage Check"));
    QVERIFY(shown.contains(QStringLiteral(" You are using: 11 Characters")));
    QVERIFY(shown.contains(QStringLiteral(" Description Tag Passes: Keywords found in page description.")));
    QVERIFY(shown.contains(QStringLiteral("- Checking the first 34 characters of the body text.")));
    const qsizetype oak = shown.indexOf(QStringLiteral("oak - 1 "));
    QVERIFY(oak > 0);
    // The count lines follow key word order: "oak" then "tables". Each counts 1 in "Oak tables,
    // made to order." through case-blind matching.
    QCOMPARE(shown[oak + 1], QStringLiteral("tables - 1 "));
    QCOMPARE(shown.mid(oak + 2), (QStringList{"", "", "[Information]", "", closing()[4], closing()[5]}));
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // A page copy that cannot be loaded: the message (from the read and again from the analysis), no report.
    QFile::remove(wb.folder.file(QStringLiteral("temp/temp.zvt")));
    // With the page copy removed, both the read and the analysis show the load message, and no
    // report is produced.
    shown.clear();
    wb.boxes.clear();
    Form1->SpeedButton28Click();
    QCOMPARE(wb.boxes.texts(), (QStringList{"Could not Load File, Error 101!", "Could not Load File, Error 101!"}));
    QVERIFY(shown.isEmpty());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestPage::windowAnalysisAfterFailedRead()
{
    // The empty title makes the read fail while the windows are being built, so the box is shown
    // at construction.
    Workbench wb("<html><head><title></title><meta name=\"keywords\" content=\"a\"></head><body>a</body></html>");
    QCOMPARE(wb.boxes.texts(), QStringList{EInvalidMetaTag::titleWithoutContent(kUrl)});
    QStringList shown;
    ReportWindow::setShowModalHookForTests([&](ReportWindow *w) { shown = w->Lines(); });
    Form1->SpeedButton28Click();
    QCOMPARE(Form1->StatusBar1->panel(2), QStringLiteral("Reading Failed"));
    // Even after a failed read the analysis gives a report. It starts with the error, the title
    // message and the file name, and skips the repetition pass line.
    QVERIFY(shown.value(2).startsWith(QStringLiteral("ERROR: The head of the page could not be read")));
    QCOMPARE(shown.value(3), QStringLiteral("Title Tag used improperly (Missing 'Content') The title tag requires some content to be a useful addition!  e.g. My Home Page please update this file before submitting it to the search engines for ranking! "));
    QCOMPARE(shown.value(4), QStringLiteral("File name = ") + kUrl);
    QVERIFY(!shown.contains(QStringLiteral(" INFO: The Key Words Passed The Repetition Check!")));
    QCOMPARE(shown.last(), closing().last());
}

// Each row puts one character between the words. Only a plain blank separates tokens.
void TestPage::windowAnalysisTakesBoxesAsTheyAre_data()
{
    QTest::addColumn<QString>("between"); // what stands around "Lyon" in the description
    QTest::addColumn<QString>("verdict");
    const QString found = QStringLiteral(" Description Tag Passes: Keywords found in page description.");
    const QString notFound = QStringLiteral(" WARNING! Keywords not found in page description.");
    // French typography: a no-break space before ":" and inside "à Lyon" binds the words together.
    QTest::newRow("no-break spaces") << QString::fromUtf8("\u00a0") << notFound;
    // The line separator does not split tokens, so "Lyon" is not found.
    QTest::newRow("line separator") << QString::fromUtf8("\u2028") << notFound;
    // Characters a text document keeps as paragraph and frame breaks: the boxes show them so, and
    // the report still counts them as the page's one character each.
    QTest::newRow("paragraph separator") << QString::fromUtf8("\u2029") << notFound;
    // Noncharacters are kept as text and count as one character each.
    QTest::newRow("noncharacter FDD0") << QString::fromUtf8("\ufdd0") << notFound;
    QTest::newRow("noncharacter FDD1") << QString::fromUtf8("\ufdd1") << notFound;
    // With blanks, "Lyon" is a description token and each key word "Lyon" is found.
    QTest::newRow("blanks") << " " << found;
}

void TestPage::windowAnalysisTakesBoxesAsTheyAre()
{
    QFETCH(QString, between);
    QFETCH(QString, verdict);
    const QString description = "Boulangerie artisanale \u00e0" + between + "Lyon" + between + ": croissants";
    // One key word, or the same one twice where blanks part them.
    const QString keywords = "Lyon" + between + "Lyon";
    // The description and key words go into the page as UTF-8, so the read decodes them back
    // unchanged.
    const QByteArray page = "<html><head><title>Boulangerie</title>\r\n<meta name=\"description\" content=\""
                            + description.toUtf8() + "\">\r\n<meta name=\"keywords\" content=\"" + keywords.toUtf8()
                            + "\">\r\n</head><body><p>Lyon</p></body></html>\r\n";
    Workbench wb(page);
    QStringList shown;
    ReportWindow::setShowModalHookForTests([&](ReportWindow *w) { shown = w->Lines(); });
    Form1->SpeedButton28Click();
    QCOMPARE(wb.boxes.texts(), QStringList());
    QVERIFY(shown.contains(verdict));
    // The lengths must be the descriptions' own sizes. Every character here lies in the BMP, so
    // UTF-16 size equals the character count.
    QVERIFY(shown.contains(" You are using: " + QString::number(description.size()) + " Characters"));
    QVERIFY(shown.contains(" You are using: " + QString::number(keywords.size()) + " Characters"));
    // The report of the window and the checks on the page's own text agree.
    QList<TallyEntry> t;
    // The window report from index 2 on must equal keywordChecks run on the same strings. So the
    // boxes hand their text over with these characters unchanged.
    const QStringList checks = keywordChecks(keywords, description, t);
    QCOMPARE(shown.mid(2, checks.size()), checks);
}

QTEST_MAIN(TestPage)
#include "tst_page.moc"
