/*
 * Checks the About window: its embedded picture decodes to the expected size, format and colours,
 * damaged picture bytes raise EJpegError with a clear message, the fixed layout and texts are
 * right, the link's colours and shell opening work, and the main window's opener shows and closes
 * it. Bad pictures are made from the good picture by cutting it, scrambling its scan or rewriting
 * its frame size through withSize. Tests that install a show-modal hook rely on cleanup to clear
 * it, so a hook never outlives its test.
 */
#include "aboutbox.h"
#include "aboutpicture.h"
#include "fakes.h"
#include "jpeg.h"
#include "programfolder.h"
#include "mainwindow.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// The bytes with the frame header's height and width replaced.
QByteArray withSize(QByteArray jpeg, int width, int height)
{
    // In the JPEG frame header the marker is followed by two length bytes and one precision byte,
    // so height sits at offsets 5 and 6 and width at 7 and 8.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return {};
    // Sizes are big-endian, high byte first: 60000 is 0xEA60, giving 0xEA then 0x60, and 200 gives
    // 0x00 then 0xC8.
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}
} // namespace

class TestAboutBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setApplicationTitle("Sembrit"); }
    // Without this, a hook installed by one test would also run for modal windows in later tests.
    void cleanup() { ModalWindow::setShowModalHookForTests({}); }

    void pictureIsABaselineJfifSign();
    void badPicturesGiveClearErrors_data();
    void badPicturesGiveClearErrors();
    void layout();
    void linkOpensThroughTheShell();
    void openerShowsAndEnterCloses();
};

void TestAboutBox::pictureIsABaselineJfifSign()
{
    const JpegImage picture = decodeJpeg(aboutPictureJpeg());
    QCOMPARE(picture.image.size(), QSize(200, 200));
    QCOMPARE(picture.components, 3);
    QCOMPARE(picture.precision, 8);
    QVERIFY(picture.jfif);
    QVERIFY(!picture.progressive);
    // Yellow face, black arrow shaft, silver corners.
    const QColor face = picture.image.pixelColor(40, 100);
    // Colours are checked within ranges rather than exactly, because lossy decoding shifts them
    // slightly; a failure prints the colour found.
    QVERIFY2(face.red() > 200 && face.green() > 160 && face.blue() < 80, qPrintable(face.name()));
    const QColor shaft = picture.image.pixelColor(100, 145);
    QVERIFY2(shaft.lightness() < 60, qPrintable(shaft.name()));
    const QColor corner = picture.image.pixelColor(5, 5);
    QVERIFY2(qAbs(corner.red() - 192) < 12 && qAbs(corner.blue() - 192) < 12, qPrintable(corner.name()));
}

void TestAboutBox::badPicturesGiveClearErrors_data()
{
    const QByteArray good = aboutPictureJpeg();
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QByteArray() << "cannot be decoded";
    QTest::newRow("not a JPEG") << QByteArray("\x89PNG\r\n\x1a\n0000", 12) << "cannot be decoded";
    QTest::newRow("header only") << good.left(300) << "cannot be decoded";
    QTest::newRow("cut in the middle") << good.left(good.size() / 2) << "cannot be decoded";
    QByteArray scrambled = good;
    // Every seventh byte from a third of the way in becomes 0xFF, while the last two bytes stay as
    // they were, so only the middle of the data is damaged.
    for (qsizetype i = good.size() / 3; i < good.size() - 2; i += 7)
        scrambled[i] = char(0xFF);
    QTest::newRow("scrambled scan") << scrambled << "cannot be decoded";
    // A 60000 by 60000 frame must be refused for its size, whereas a zero width fails as
    // undecodable.
    QTest::newRow("huge frame") << withSize(good, 60000, 60000) << "too large";
    QTest::newRow("empty frame") << withSize(good, 0, 200) << "cannot be decoded";
}

void TestAboutBox::badPicturesGiveClearErrors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    try {
        decodeJpeg(bytes);
        QFAIL("decoded");
    } catch (const EJpegError &e) {
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        // libjpeg's own words follow the colon.
        if (expected == "cannot be decoded")
            QVERIFY2(e.message().size() > QString("The picture cannot be decoded: ").size(), qPrintable(e.message()));
    }
}

void TestAboutBox::layout()
{
    RecordingMessages boxes;
    TAboutBox box;
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(box.windowTitle(), QString("About - Sembrit for FrontPage"));
    // Positions are exact pixels: 463 + 75 leaves 6 pixels to the right edge and 247 + 25 leaves 1
    // at the bottom.
    QCOMPARE(box.size(), QSize(544, 273));
    QCOMPARE(box.ProgramIcon->geometry(), QRect(336, 8, 200, 200));
    QCOMPARE(box.ProgramIcon->pixmap().size(), QSize(200, 200));
    QCOMPARE(box.OKButton->geometry(), QRect(463, 247, 75, 25));
    QVERIFY(box.OKButton->isDefault());
    QCOMPARE(box.ProductName->text(), QString("Sembrit for FrontPage "));
    QCOMPARE(box.ProductName->font().pixelSize(), 24);
    const QStringList about = box.Memo1->toPlainText().split('\n');
    QCOMPARE(about.size(), 6);
    QCOMPARE(about[2], QString("Sembrit for FrontPage is the integrated search engine submission "));
    QVERIFY(about[3].startsWith("system for FrontPage(r)"));
    QCOMPARE(about[5], QString("For more information on this or other Orlem Products please visit "));
    QVERIFY(box.Memo1->isReadOnly());
    QCOMPARE(box.StaticText1->text(), QString("Contributors"));
    QVERIFY(box.StaticText1->font().bold() && box.StaticText1->font().underline());
    for (QLabel *credit : {box.StaticText2, box.StaticText3, box.StaticText4})
        QVERIFY(!credit->text().isEmpty());
    QCOMPARE(box.Version->text(), QString());
}

void TestAboutBox::linkOpensThroughTheShell()
{
    RecordingShell shell;
    TAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    HyperLink *link = box.ATHyperLink7;
    QCOMPARE(link->text(), link->URL());
    QVERIFY(link->URL().startsWith("http://"));
    // The colour goes from LinkColor to ClickedColor on press and VisitedColor on release; the
    // shell is called only on release, and the box stays open.
    QCOMPARE(link->currentColor(), link->LinkColor);
    QTest::mousePress(link, Qt::LeftButton);
    QCOMPARE(link->currentColor(), link->ClickedColor);
    QVERIFY(shell.opened.isEmpty());
    QTest::mouseRelease(link, Qt::LeftButton);
    QCOMPARE(shell.opened, QStringList{link->URL()});
    QCOMPARE(link->currentColor(), link->VisitedColor);
    QVERIFY(box.isVisible());
}

void TestAboutBox::openerShowsAndEnterCloses()
{
    TempProgramFolder folder;
    RecordingMessages boxes;
    FakeFrontPage fp;
    fp.topPageUrl = "http://www.example.com/index.htm";
    fp.pageText = "<html><head><title>t</title></head></html>";
    TForm1 main;
    bool shown = false;
    ModalWindow::setShowModalHookForTests([&](ModalWindow *m) {
        // AboutBox must point at the modal window while it is shown and be null again once
        // About1Click returns.
        QCOMPARE(AboutBox, m);
        QVERIFY(QTest::qWaitForWindowExposed(m));
        shown = true;
        // Return presses the default OK button, so the dialog is hidden and accepted before the
        // hook returns.
        QTest::keyClick(m, Qt::Key_Return);
        QVERIFY(!m->isVisible());
        QCOMPARE(m->result(), int(QDialog::Accepted));
    });
    main.About1Click();
    QVERIFY(shown);
    QCOMPARE(AboutBox, nullptr);
}

QObject *newAboutBoxTests() { return new TestAboutBox; }
#include "tst_aboutbox.moc"
