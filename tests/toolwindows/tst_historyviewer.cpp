/*
 * Drives the submission history viewer with FakeFileDialogs and RecordingMessages: loading files
 * by typed names, decoding a file as UTF-8 or else Windows-1252, showing line-splitting and
 * control characters visibly, refusing missing files and pipes without touching what is shown,
 * copying, closing, tips and help, and opening from the main window. dialogs.typed lists the
 * answers given to successive open dialogs in order, an empty one cancelling. Each test creates a
 * TempProgramFolder first, and the viewer looks for its history and tips there.
 */
#include "fakedialogs.h"
#include "fakes.h"
#include "programfolder.h"
#include "reportwindows.h"
#include "historyviewer.h"
#include "mainwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// The title at creation; kClosed is the different title set by closing, whether or not a file was
// loaded.
const QString kNoFile = QStringLiteral("Sembrit - Submission History Viewer - No File Loaded");
const QString kClosed = QStringLiteral("Sembrit History Viewer - No File Loaded");
// A run's log as the run writes it: Windows-1252, CR LF after each line.
const QByteArray kLog = "E-Mail: me@example.com\r\n\r\nSet Current file to: Caf\xE9 http://www.example.com/\r\n"
                        "Status: HTTP/1.1 200 OK\r\n";
// kLog as the box shows it: the lone byte becomes é through Windows-1252, CR LF becomes LF and the
// final line end is dropped.
const QString kLogShown = QStringLiteral("E-Mail: me@example.com\n\nSet Current file to: Caf\u00e9 http://www.example.com/\n"
                                         "Status: HTTP/1.1 200 OK");
} // namespace

class TestHistoryViewer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setApplicationTitle("Sembrit"); }
    void cleanup() { ModalWindow::setShowModalHookForTests({}); }

    void opensAHistoryFile();
    void readsUtf8AndWindows1252_data();
    void readsUtf8AndWindows1252();
    void cancelAndUnreadableFilesChangeNothing();
    void closeCurrentFileAndCopy();
    void tipsAndHelp();
    void openerStartsEmptyEachTime();
};

void TestHistoryViewer::opensAHistoryFile()
{
    TempProgramFolder folder;
    folder.write("history/Sub-0101250930.qpx", kLog);
    folder.write("history/Sub-0102251200.qpx", "Second run\r\n");
    folder.write("elsewhere/notes.txt", "Not a history file\r\n");
    RecordingMessages boxes;
    FakeFileDialogs dialogs;
    // Typed without its extension, then a second run, then a file of another kind elsewhere.
    dialogs.typed = {"Sub-0101250930", "Sub-0102251200.qpx", folder.file("elsewhere/notes.txt")};
    Tsubhist w;
    QCOMPARE(w.windowTitle(), kNoFile);
    // The toolbar button, the Open1 action and a direct SpeedButton39Click call each show one
    // dialog and take the next typed answer.
    w.SpeedButton39->click();
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(dialogs.shown.size(), 1);
    const FileDialogs::Options &o = dialogs.shown[0].options;
    QCOMPARE(dialogs.shown[0].mode, FileDialogs::Mode::Open);
    QCOMPARE(o.title, QString());
    QCOMPARE(o.defaultExtension, QString("qpx"));
    QCOMPARE(o.filters.size(), 1);
    QCOMPARE(o.filters[0].first, QString("Sembrit History File"));
    QCOMPARE(o.filters[0].second, QString("*.qpx"));
    // The dialog starts in the history subfolder of the program folder, path ending in a slash.
    QCOMPARE(o.initialFolder, folder.path() + "history/");
    QCOMPARE(w.Memo12->toPlainText(), kLogShown);
    // The title becomes the file's full path, with the default extension added to the name typed
    // without it.
    QCOMPARE(w.windowTitle(), folder.path() + "history/Sub-0101250930.qpx");

    w.Open1->trigger();
    QCOMPARE(w.Memo12->toPlainText(), QString("Second run"));
    QCOMPARE(w.windowTitle(), folder.path() + "history/Sub-0102251200.qpx");
    w.SpeedButton39Click();
    QCOMPARE(w.Memo12->toPlainText(), QString("Not a history file"));
    // A full path elsewhere with another extension loads too; the filter does not limit what is
    // typed.
    QCOMPARE(w.windowTitle(), folder.file("elsewhere/notes.txt"));
    // The viewer only reads.
    QCOMPARE(folder.read("history/Sub-0101250930.qpx"), kLog);
}

void TestHistoryViewer::readsUtf8AndWindows1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Windows-1252") << kLog << kLogShown;
    // Valid UTF-8 is taken as UTF-8, four-byte characters outside the Basic Multilingual Plane
    // included.
    QTest::newRow("UTF-8") << QByteArray("E-Mail: caf\xc3\xa9@example.com\r\nSet Current file to: X: http://\xe4\xbe\x8b.jp/\xf0\x9f\x98\x80\r\n")
                           << QString::fromUtf8("E-Mail: caf\u00e9@example.com\nSet Current file to: X: http://\u4f8b.jp/\U0001F600");
    // One invalid sequence makes the whole file Windows-1252, so the valid two-byte é also becomes
    // two characters and 0x80 becomes the euro sign.
    QTest::newRow("not valid UTF-8: Windows-1252") << QByteArray("caf\xc3\xa9 \x80\xe9\r\n") << QString::fromUtf8("caf\u00c3\u00a9 \u20ac\u00e9");
    // Files of older versions or written by hand: what would split or forge a line shows as the
    // activity monitor shows it.
    QTest::newRow("U+2028 read from UTF-8") << QByteArray("Status: HTTP/1.1 200 \xe2\x80\xa8Status: HTTP/1.1 500 FORGED\r\n")
                                             << "Status: HTTP/1.1 200 <U+2028>Status: HTTP/1.1 500 FORGED";
    // Each such character appears as <U+XXXX> with four hex digits instead of breaking or hiding a
    // line.
    QTest::newRow("paragraph separator, C1 and frame breaks") << QByteArray("a\xe2\x80\xa9" "b\xc2\x85" "c\xef\xb7\x90\r\n")
                                                              << "a<U+2029>b<U+0085>c<U+FDD0>";
    // A lone LF and a tab become the control pictures U+240A and U+2409, and a byte Windows-1252
    // leaves undefined shows as <U+0081>; only CR LF ends a line.
    QTest::newRow("lone LF, tab and undefined Windows-1252 byte") << QByteArray("a\nb\tc\x81\xe9\r\n")
                                                                   << QString::fromUtf8("a\u240ab\u2409c<U+0081>\u00e9");
    // Older runs logged a server's status line whole, however long.
    QTest::newRow("a 1 MB status line") << "E-Mail: a@b\r\nStatus: HTTP/1.1 200 " + QByteArray(1 << 20, 'A') + "\r\n"
                                        << "E-Mail: a@b\nStatus: HTTP/1.1 200 " + QString(1 << 20, 'A');
}

void TestHistoryViewer::readsUtf8AndWindows1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    TempProgramFolder folder;
    folder.write("history/Sub-0101250930.qpx", bytes);
    RecordingMessages boxes;
    FakeFileDialogs dialogs;
    dialogs.typed = {"Sub-0101250930.qpx"};
    Tsubhist w;
    w.SpeedButton39Click();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Compared once the window is exposed; no row may raise a message box.
    QCOMPARE(w.Memo12->reportText(), shown);
    QVERIFY(boxes.boxes.isEmpty());
}

void TestHistoryViewer::cancelAndUnreadableFilesChangeNothing()
{
    TempProgramFolder folder;
    folder.write("history/Sub-0101250930.qpx", kLog);
    RecordingMessages boxes;
    FakeFileDialogs dialogs;
    // A pipe left in a shared history folder under a history file's name.
    const QByteArray pipe = QFile::encodeName(folder.file("history/Sub-0101251000.qpx"));
    // The FIFO has the name of a history file but is not a plain file; opening it for reading
    // would block until a writer appears.
    QCOMPARE(::mkfifo(pipe.constData(), 0666), 0);
    // Answers in order: a real file, a cancel, a name that does not exist typed without extension,
    // then the pipe.
    dialogs.typed = {"Sub-0101250930.qpx", "", "Sub-9999999999", "Sub-0101251000.qpx"};
    Tsubhist w;
    w.SpeedButton39->click();
    const QString title = w.windowTitle();
    w.SpeedButton39->click(); // cancelled
    QCOMPARE(w.Memo12->toPlainText(), kLogShown);
    QCOMPARE(w.windowTitle(), title);
    QVERIFY(boxes.boxes.isEmpty());
    w.SpeedButton39->click(); // a typed name that does not exist
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::ApplicationError);
    // The error names the file with the default extension appended.
    QVERIFY2(boxes.boxes[0].text.contains("Sub-9999999999.qpx"), qPrintable(boxes.boxes[0].text));
    QCOMPARE(w.Memo12->toPlainText(), kLogShown);
    QCOMPARE(w.windowTitle(), title);
    // Refused at once, not read when something writes to it at last (which lets a read that
    // waits for it go on, so that this fails instead of hanging).
    std::thread writer([&pipe] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // With O_NONBLOCK, opening for writing with no reader fails at once instead of waiting, so
        // the thread always ends and join returns.
        const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    // The viewer must refuse the pipe without opening it for reading; a read waiting on it would
    // only resume once the writer above opens it.
    w.SpeedButton39->click();
    writer.join();
    QCOMPARE(boxes.boxes.size(), 2);
    QVERIFY2(boxes.boxes[1].text.contains("Sub-0101251000.qpx") && boxes.boxes[1].text.contains("not a plain file"),
             qPrintable(boxes.boxes[1].text));
    QCOMPARE(w.Memo12->toPlainText(), kLogShown);
    QCOMPARE(w.windowTitle(), title);
    // Four clicks, four dialogs, cancelled and failed ones included.
    QCOMPARE(dialogs.shown.size(), 4);
}

void TestHistoryViewer::closeCurrentFileAndCopy()
{
    TempProgramFolder folder;
    folder.write("history/Sub-0101250930.qpx", kLog);
    RecordingMessages boxes;
    FakeFileDialogs dialogs;
    dialogs.typed = {"Sub-0101250930.qpx"};
    Tsubhist w;
    // Closing with nothing loaded still sets the closed title.
    w.SpeedButton1Click(); // with no file loaded
    QCOMPARE(w.windowTitle(), kClosed);
    w.SpeedButton39Click();
    w.Memo12->appendPlainText("typed by the user");
    w.Memo12->moveCursor(QTextCursor::End);
    // Typed at the cursor, so the no-break space enters as a real character rather than through
    // setPlainText.
    QTest::keyClicks(w.Memo12, QString::fromUtf8("\u00a0: oui"));
    w.Copy1->trigger();
    // The box's text as it is (the no-break space typed stays one), its lines ended as the run
    // writes them, and plain text only.
    QString copied = kLogShown + "\ntyped by the user\u00a0: oui";
    // The expected clipboard has CR LF line ends.
    copied.replace("\n", "\r\n");
    QCOMPARE(QApplication::clipboard()->text(), copied);
    QCOMPARE(QApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
    // Copy selects all the text; Qt's selectedText turns line breaks into U+2029 but keeps the
    // length equal.
    QCOMPARE(w.Memo12->textCursor().selectedText().size(), w.Memo12->toPlainText().size());
    QCOMPARE(folder.read("history/Sub-0101250930.qpx"), kLog);
    w.Close1->trigger();
    QCOMPARE(w.Memo12->toPlainText(), QString());
    QCOMPARE(w.windowTitle(), kClosed);
    // Close empties the box and resets the title but leaves the file on disk.
    QVERIFY(QFile::exists(folder.file("history/Sub-0101250930.qpx")));
}

void TestHistoryViewer::tipsAndHelp()
{
    TempProgramFolder folder;
    RecordingMessages boxes;
    RecordingHelp help;
    {
        Tsubhist w;
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(w.Memo11->toPlainText().startsWith("Submission History"));
        QVERIFY(!w.Memo11->isReadOnly());
        w.SpeedButton38->click();
        w.UsingtheHistoryViewer1->trigger();
        QCOMPARE(help.shown.size(), 2);
        // The toolbar button and the menu item both open help context 36.
        QCOMPARE(help.shown[0].second, 36);
        QCOMPARE(help.shown[1].second, 36);
        w.About1->trigger();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Plain);
        QCOMPARE(boxes.boxes[0].text, QString());
    }
    // Without the tips file, creating the viewer shows one box naming it, and the window still
    // opens with empty tips and its usual title.
    boxes.clear();
    QVERIFY(QFile::remove(folder.file("tips/history.txt")));
    Tsubhist w;
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY2(boxes.boxes[0].text.contains("history.txt"), qPrintable(boxes.boxes[0].text));
    QCOMPARE(w.Memo11->toPlainText(), QString());
    QCOMPARE(w.windowTitle(), kNoFile);
}

void TestHistoryViewer::openerStartsEmptyEachTime()
{
    TempProgramFolder folder;
    folder.write("history/Sub-0101250930.qpx", kLog);
    RecordingMessages boxes;
    FakeFrontPage fp;
    fp.topPageUrl = "http://www.example.com/index.htm";
    fp.pageText = "<html><head><title>t</title></head></html>";
    FakeFileDialogs dialogs;
    dialogs.typed = {"Sub-0101250930.qpx"};
    TForm1 main;
    int shown = 0;
    ModalWindow::setShowModalHookForTests([&](ModalWindow *m) {
        auto *w = qobject_cast<Tsubhist *>(m);
        QVERIFY(w);
        // subhist points at the modal window while it is shown and is null once the opener
        // returns.
        QCOMPARE(subhist, w);
        ++shown;
        // The second opening must not show the file loaded in the first.
        QCOMPARE(w->windowTitle(), kNoFile);
        QCOMPARE(w->Memo12->toPlainText(), QString());
        w->SpeedButton39Click();
        // SpeedButton37Click hides the window, which ends the modal show.
        w->SpeedButton37Click();
        QVERIFY(!w->isVisible());
    });
    main.Submissions1Click();
    main.Submissions1Click();
    QCOMPARE(shown, 2);
    QCOMPARE(subhist, nullptr);
}

QObject *newHistoryViewerTests() { return new TestHistoryViewer; }
#include "tst_historyviewer.moc"
