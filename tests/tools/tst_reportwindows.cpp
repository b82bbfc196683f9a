#include "fakes.h"
#include "help.h"
#include "printing.h"
#include "reportwindows.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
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
    void printFailsLoudly();
    void helpAndAbout();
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

void TestReportWindows::printFailsLoudly()
{
    RecordingMessages boxes;
    applicationPrinter().setOutputFormat(QPrinter::PdfFormat);
    applicationPrinter().setOutputFileName("/nonexistent-folder/x/report.pdf");
    TForm3 w;
    w.SetText("text");
    w.printButton->click();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::ApplicationError);
    QCOMPARE(w.Text(), QString("text"));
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

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
