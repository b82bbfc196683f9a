#include "fakes.h"
#include "help.h"
#include "printing.h"
#include "reportwindows.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextBlock>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
QString pdfText(const QString &pdf, const QString &what)
{
    QProcess p;
    if (what == "info")
        p.start("pdfinfo", {pdf});
    else if (what == "plain")
        p.start("pdftotext", {pdf, "-"});
    else
        p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class TestReportWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setApplicationTitle("Sembrit"); }
    void linesShowLiterally();
    void secondFillingReplacesTheFirst();
    void copyAndCopyAll();
    void closeBoxEndsTheModalShowing();
    void printsToTheSharedPrinter();
    void printWorksAfterAFailedPrint_data();
    void printWorksAfterAFailedPrint();
    void helpAndAbout();
    void hugeLinesShowAndStayExact_data();
    void hugeLinesShowAndStayExact();
    void editingAcrossPieces();
    void editingAcrossJoinedLines();
    void printsLongLines();
};

void TestReportWindows::linesShowLiterally()
{
    TForm3 w;
    w.Clear();
    w.AddLine("");
    w.AddLine("");
    QCOMPARE(w.Lines(), (QStringList{"", ""}));
    w.Clear();
    QCOMPARE(w.Lines(), QStringList());
    w.AddLine("first");
    w.AddLine("");
    w.AddLine("two\r\nlines");
    w.AddLine("<b>not bold</b> &amp; %s");
    QCOMPARE(w.Lines(), (QStringList{"first", "", "two", "lines", "<b>not bold</b> &amp; %s"}));
    QCOMPARE(w.windowTitle(), QString("Sembrit  Report"));
    TForm5 five;
    QCOMPARE(five.windowTitle(), QString("Sembrit [Meta Tag Analysis (Tesmark Module)"));
    QCOMPARE(five.Prelaunch->objectName(), QString("Prelaunch"));
}

void TestReportWindows::secondFillingReplacesTheFirst()
{
    TForm3 w;
    w.Clear();
    w.AddLine("pre-submission report");
    w.Clear();
    w.SetText("E-Mail: a@b\r\n\r\nSet Current file to: X: http://h/");
    QCOMPARE(w.Lines(), (QStringList{"E-Mail: a@b", "", "Set Current file to: X: http://h/"}));
}

void TestReportWindows::copyAndCopyAll()
{
    // A no-break space and a line separator are part of their line: read out, copied and
    // split into lines as they are, and the clipboard gets plain text only.
    TForm5 w;
    w.SetText(QString::fromUtf8("alpha\u00a0:\nbeta\u2028gamma"));
    QCOMPARE(w.Lines(), (QStringList{QString::fromUtf8("alpha\u00a0:"), QString::fromUtf8("beta\u2028gamma")}));
    QTextCursor c = w.Prelaunch->textCursor();
    c.setPosition(0);
    c.setPosition(7, QTextCursor::KeepAnchor);
    w.Prelaunch->setTextCursor(c);
    w.copyButton->click();
    QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("alpha\u00a0:"));
    QCOMPARE(QApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
    w.copyAllButton->click();
    QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("alpha\u00a0:\r\nbeta\u2028gamma"));
    QCOMPARE(QApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
    QCOMPARE(w.Prelaunch->textCursor().selectedText().size(), w.Prelaunch->document()->characterCount() - 1);
}

void TestReportWindows::closeBoxEndsTheModalShowing()
{
    TForm3 w;
    w.SetText("kept");
    QTimer::singleShot(0, &w, [&] { w.close(); });
    w.ShowModal(); // returns once the close box hid the window
    QVERIFY(!w.isVisible());
    QCOMPARE(w.Text(), QString("kept"));
    QTimer::singleShot(0, &w, [&] { w.exitButton->click(); });
    w.ShowModal();
    QVERIFY(!w.isVisible());
}

void TestReportWindows::printsToTheSharedPrinter()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/report.pdf";
    // Printer Setup in the analysis window chooses the printer that the submission window prints on.
    setPrinterSetupHookForTests([&](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    });
    TForm5 five;
    five.setupButton->click();
    setPrinterSetupHookForTests({});
    TForm3 three;
    three.SetText("E-Mail: someone@example.com");
    three.Memo1->appendPlainText("typed by the user before printing");
    three.printButton->click();
    QVERIFY(QFile::exists(pdf));
    QVERIFY(pdfText(pdf, "info").contains("Sembrit Submission Report"));
    const QString text = pdfText(pdf, "text");
    QVERIFY2(text.contains("E-Mail: someone@example.com"), qPrintable(text));
    QVERIFY(text.contains("typed by the user before printing"));

    five.SetText("Analysis");
    five.printButton->click();
    QVERIFY(pdfText(pdf, "info").contains("Sembrit Prelaunch Report"));
}

void TestReportWindows::printWorksAfterAFailedPrint_data()
{
    QTest::addColumn<QString>("unusable"); // the output file of a printer that cannot start
    QTest::newRow("no printer chosen") << QString();
    QTest::newRow("folder missing") << "/nonexistent-folder/x/report.pdf";
    QTest::newRow("a folder, not a file") << QDir::tempPath();
}

// A print that cannot start shows its box; Printer Setup and Print then work, in both windows.
void TestReportWindows::printWorksAfterAFailedPrint()
{
    QFETCH(QString, unusable);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    RecordingMessages boxes;
    auto chooseFile = [](const QString &file) {
        setPrinterSetupHookForTests([file](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
            return p.outputFileName() == file; // a printer left active refuses the new file
        });
    };
    TForm3 three;
    TForm5 five;
    three.SetText("Submission report text");
    five.SetText("Analysis report text");
    int pdfs = 0;
    for (ReportWindow *w : {static_cast<ReportWindow *>(&three), static_cast<ReportWindow *>(&five)}) {
        chooseFile(unusable);
        w->setupButton->click();
        boxes.clear();
        w->printButton->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::ApplicationError);
        QVERIFY2(boxes.boxes[0].text.startsWith("Printing failed"), qPrintable(boxes.boxes[0].text));
        w->printButton->click(); // fails the same way again, and harms nothing
        QCOMPARE(boxes.boxes.size(), 2);

        const QString pdf = dir.filePath(QString("report%1.pdf").arg(++pdfs));
        chooseFile(pdf);
        QVERIFY(printerSetup());
        w->printButton->click();
        QCOMPARE(boxes.boxes.size(), 2);
        QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
        QVERIFY(pdfText(pdf, "text").contains(w->Text()));
    }
    setPrinterSetupHookForTests({});
}

void TestReportWindows::helpAndAbout()
{
    RecordingHelp help;
    RecordingMessages boxes;
    setApplicationHelpFile("/prog/sembrit.hlp");
    TForm3 three;
    TForm5 five;
    three.helpButton->click();
    five.helpButton->click();
    QCOMPARE(help.shown, (QList<QPair<QString, int>>{{"/prog/sembrit.hlp", 24}, {"/prog/sembrit.hlp", 19}}));
    three.AboutCommand();
    five.AboutCommand();
    QCOMPARE(boxes.boxes.size(), 2);
    QVERIFY(boxes.boxes[0].text.startsWith("Sembrit Submission Report - "));
    QVERIFY(boxes.boxes[1].text.startsWith("Prelaunch Report - "));
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Plain);
}

void TestReportWindows::hugeLinesShowAndStayExact_data()
{
    QTest::addColumn<QString>("line");
    const qsizetype mb = 1 << 20;
    QTest::newRow("1 MB status line without a blank") << "Status: HTTP/1.1 200 " + QString(mb, 'A');
    QString words;
    while (words.size() < mb)
        words += "word ";
    QTest::newRow("1 MB of words") << words;
    QString pairs;
    while (pairs.size() < 300000)
        pairs += QStringLiteral("x\U0001F600"); // pieces must not split a pair
    QTest::newRow("characters beyond 16 bits") << pairs;
    QString marks;
    while (marks.size() < 300000)
        marks += QStringLiteral("e\u0301\u0302");
    QTest::newRow("combining marks") << marks;
    QTest::newRow("no-break spaces and separators") << QString(20000, QChar(0xA0)) + QChar(0x2028) + QString(9000, 'y');
}

// A report with a line of any length shows without freezing the window, and the window's text,
// lines and clipboard are the report exactly.
void TestReportWindows::hugeLinesShowAndStayExact()
{
    QFETCH(QString, line);
    const QString report = "E-Mail: someone@example.com\n" + line + "\nlast line";
    TForm3 three;
    three.Clear();
    three.SetText(report);
    three.show();
    QVERIFY(QTest::qWaitForWindowExposed(&three));
    three.Memo1->moveCursor(QTextCursor::End); // lays out the end as well
    three.Memo1->ensureCursorVisible();
    QCoreApplication::processEvents();
    QCOMPARE(three.Text(), report);
    QCOMPARE(three.Lines(), (QStringList{"E-Mail: someone@example.com", line, "last line"}));
    three.copyAllButton->click();
    QCOMPARE(QApplication::clipboard()->text(), QString(report).replace(u'\n', QLatin1String("\r\n")));

    // Line by line, as the analysis report is filled.
    TForm5 five;
    five.Clear();
    five.AddLine("");
    five.AddLine(line);
    five.AddLine("after");
    five.show();
    QVERIFY(QTest::qWaitForWindowExposed(&five));
    QCOMPARE(five.Lines(), (QStringList{"", line, "after"}));
    // Filling again leaves nothing of the long line behind.
    five.Clear();
    five.AddLine("short");
    QCOMPARE(five.Text(), QString("short"));
    QCOMPARE(five.editor()->pieceBreaks(), 0);
}

// The breaks between the pieces of a long line are no part of the text, whatever the user does.
void TestReportWindows::editingAcrossPieces()
{
    QString line;
    for (int i = 0; line.size() < 3 * kLayoutPieceLength; ++i)
        line += QChar('a' + i % 26);
    TForm3 w;
    w.SetText("first\n" + line);
    ReportTextEdit *edit = w.editor();
    QVERIFY(edit->pieceBreaks() >= 2);
    const int second = edit->document()->findBlockByNumber(2).position(); // the second piece of the line
    const int cut = second - 1 - int(QString("first\n").size());           // where the line was cut

    // Copy a selection across the break.
    QTextCursor c = edit->textCursor();
    c.setPosition(second - 6);
    c.setPosition(second + 5, QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
    w.copyButton->click();
    QCOMPARE(QApplication::clipboard()->text(), line.mid(cut - 5, 10));

    // Typing at the break, a line break typed in a piece, and deleting a break.
    c.setPosition(second);
    edit->setTextCursor(c);
    QTest::keyClicks(edit, "XY");
    QString expected = "first\n" + line.left(cut) + "XY" + line.mid(cut);
    QCOMPARE(w.Text(), expected);
    c.setPosition(5 + 1 + 100);
    edit->setTextCursor(c);
    QTest::keyClick(edit, Qt::Key_Return);
    expected.insert(6 + 100, '\n');
    QCOMPARE(w.Text(), expected);
    c.setPosition(edit->document()->findBlockByNumber(3).position()); // the second piece again
    edit->setTextCursor(c);
    QTest::keyClick(edit, Qt::Key_Backspace); // the break goes, no character; the joined pieces are cut anew
    QCOMPARE(w.Text(), expected);
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
        QVERIFY2(block.length() <= kLayoutPieceLength + 1, qPrintable(QString::number(block.length())));
    QTest::keyClick(edit, Qt::Key_Backspace);
    expected.remove(6 + cut, 1); // the character before "XY", one line further down
    QCOMPARE(w.Text(), expected);
    // Everything selected and replaced.
    edit->selectAll();
    QTest::keyClicks(edit, "new");
    QCOMPARE(w.Text(), QString("new"));
    QCOMPARE(edit->pieceBreaks(), 0);
    // Emptied through the box's own commands.
    edit->setReportText(line + "\n" + line);
    QVERIFY(edit->pieceBreaks() > 0);
    edit->clear();
    QCOMPARE(edit->pieceBreaks(), 0);
    edit->appendPlainText("a\nb");
    QCOMPARE(edit->reportText(), QString("a\nb"));
}

// Many short lines share blocks; the joins stand for line ends, a line separator of the text
// stays one, whatever the user does.
void TestReportWindows::editingAcrossJoinedLines()
{
    QStringList lines;
    for (int i = 0; i < 3000; ++i)
        lines << QStringLiteral("line %1").arg(i);
    lines[10] += QChar(QChar::LineSeparator) + QStringLiteral("kept");
    QString expected = lines.join(u'\n');
    TForm3 w;
    w.SetText(expected);
    ReportTextEdit *edit = w.editor();
    QVERIFY(edit->document()->blockCount() < 30);
    QCOMPARE(w.Text(), expected);
    QCOMPARE(w.Lines(), lines);
    const QString loaded = expected;

    // Copy across joins and the text's own separator; the document's positions are the text's.
    QTextCursor c = edit->textCursor();
    const int from = int(expected.indexOf("line 9\n")), to = int(expected.indexOf("line 12\n"));
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
    w.copyButton->click();
    QCOMPARE(QApplication::clipboard()->text(), expected.mid(from, to - from).replace(u'\n', QLatin1String("\r\n")));

    // A line break typed inside a block of joined lines, a join deleted, the text's separator deleted.
    c.setPosition(int(expected.indexOf("line 20\n")) + 4);
    edit->setTextCursor(c);
    QTest::keyClick(edit, Qt::Key_Return);
    expected.insert(expected.indexOf("line 20\n") + 4, u'\n');
    QCOMPARE(w.Text(), expected);
    const int line30 = int(expected.indexOf("line 30\n"));
    c.setPosition(line30);
    edit->setTextCursor(c);
    QTest::keyClick(edit, Qt::Key_Backspace);
    expected.remove(line30 - 1, 1);
    QCOMPARE(w.Text(), expected);
    c.setPosition(int(expected.indexOf("kept")));
    edit->setTextCursor(c);
    QTest::keyClick(edit, Qt::Key_Backspace);
    expected.remove(expected.indexOf("kept") - 1, 1);
    QCOMPARE(w.Text(), expected);
    QCOMPARE(w.Lines().size(), lines.size());

    // Everything selected and replaced; undo brings back each join and the text's separator as
    // they were, and redo the replacement.
    edit->selectAll();
    QTest::keyClicks(edit, "new");
    QCOMPARE(w.Text(), QString("new"));
    while (edit->document()->isUndoAvailable())
        edit->undo();
    QCOMPARE(w.Text(), loaded);
    QCOMPARE(w.Lines(), lines);
    while (edit->document()->isRedoAvailable())
        edit->redo();
    QCOMPARE(w.Text(), QString("new"));
}

// A long line prints whole, wrapped on the page, in the order it was written.
void TestReportWindows::printsLongLines()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("long.pdf");
    setPrinterSetupHookForTests([&](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    });
    QVERIFY(printerSetup());
    setPrinterSetupHookForTests({});
    QString line;
    for (int i = 0; line.size() < 3 * kLayoutPieceLength; ++i)
        line += QString::number(i % 10);
    TForm5 w;
    w.SetText("Report\n" + line + "\nend");
    w.printButton->click();
    QString text = pdfText(pdf, "plain");
    text.remove(QRegularExpression("\\s"));
    QCOMPARE(text, "Report" + line + "end");
}

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
