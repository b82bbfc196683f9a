#include "codec.h"
#include "error.h"
#include "fakes.h"
#include "frontpage.h"
#include "guarded.h"
#include "paths.h"
#include "safewrite.h"
#include "textlines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void codecRoundTripsEveryByte();
    void codecRefusesWhatItCannotHold_data();
    void codecRefusesWhatItCannotHold();
    void pageTextIsUtf8OrWindows1252();
    void lineReader_data();
    void lineReader();
    void pathsMatchWithoutCase();
    void safeWriteKeepsOldFileOnFailure();
    void safeFileNames_data();
    void safeFileNames();
    void shellOpensOnlyWebAndMail_data();
    void shellOpensOnlyWebAndMail();
    void guardedShowsOneBoxWithFullStop();
    void messageLineBreaks();
    void frontPageMetaRoundTrips();
    void frontPageReadsOnlyInsideTheWeb_data();
    void frontPageReadsOnlyInsideTheWeb();
    void lateBindingErrors();
};

void TestPlatform::codecRoundTripsEveryByte()
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QString text = cp1252::decode(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(text[0x80], QChar(0x20AC));
    QCOMPARE(text[0x9F], QChar(0x0178));
    QCOMPARE(text[0xE9], QChar(0xE9));
    QCOMPARE(cp1252::encode(text), all);
}

void TestPlatform::codecRefusesWhatItCannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("code");
    QTest::newRow("CJK") << QStringLiteral("caf\u00e9 \u4e2d") << QStringLiteral("'\u4e2d'") << "U+4E2D";
    // A character beyond the 16-bit range is named whole, not by half of its pair.
    QTest::newRow("emoji") << QStringLiteral("ok \U0001F600 then") << QStringLiteral("'\U0001F600'") << "U+1F600";
    QTest::newRow("lone high surrogate") << QString("a") + QChar(0xD83D) + "b" << QString() << "U+D83D";
    QTest::newRow("lone low surrogate") << QString("a") + QChar(0xDE00) << QString() << "U+DE00";
}

void TestPlatform::codecRefusesWhatItCannotHold()
{
    QFETCH(QString, text);
    QFETCH(QString, named);
    QFETCH(QString, code);
    char32_t offending = 0;
    QVERIFY(!cp1252::canEncode(text, &offending));
    QCOMPARE(QString::number(offending, 16).toUpper(), code.mid(2));
    try {
        cp1252::encode(text);
        QFAIL("no error");
    } catch (const Exception &e) {
        QVERIFY2(e.message().contains(code), qPrintable(e.message()));
        if (!named.isEmpty())
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
        // Never half a character in the text (which would show as a replacement character).
        QVERIFY2(QString::fromUtf8(e.message().toUtf8()) == e.message(), qPrintable(e.message()));
    }
    QVERIFY(cp1252::canEncode(QStringLiteral("caf\u00e9 \u20ac")));
}

void TestPlatform::pageTextIsUtf8OrWindows1252()
{
    QCOMPARE(decodePageText(QByteArray("caf\xc3\xa9")), QStringLiteral("caf\u00e9"));
    QCOMPARE(decodePageText(QByteArray("caf\xe9 \x80")), QStringLiteral("caf\u00e9 \u20ac"));
}

void TestPlatform::lineReader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("cr lf") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("cr alone") << "a\rb" << QStringList{"a", "b"};
    QTest::newRow("lone lf is a character") << "a\nb\r\n" << QStringList{"a\nb"};
    QTest::newRow("lf cr") << "a\n\rb" << QStringList{"a\n", "b"};
    QTest::newRow("cr cr lf") << "a\r\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("empty lines") << "\r\n\r\n" << QStringList{"", ""};
    QTest::newRow("ctrl-z ends") << QString("a\r\nb\x1a\r\nc") << QStringList{"a", "b"};
    QTest::newRow("ctrl-z first") << QString("\x1a" "a") << QStringList{};
    QTest::newRow("no end") << "last" << QStringList{"last"};
}

void TestPlatform::lineReader()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(splitTextLines(text), lines);
}

void TestPlatform::pathsMatchWithoutCase()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("engines"));
    QFile f(dir.path() + "/engines/new.txt");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(resolvePath(dir.path() + "\\Engines\\New.txt"), dir.path() + "/engines/new.txt");
    QCOMPARE(resolvePath(dir.path() + "/ENGINES/Other.TXT"), dir.path() + "/engines/Other.TXT");
    QCOMPARE(resolvePath(dir.path() + "/missing/Deeper/x"), dir.path() + "/missing/Deeper/x");
    QVERIFY(QDir(dir.path()).mkpath("Engines"));   // an exact match wins over a folded one
    QCOMPARE(resolvePath(dir.path() + "/Engines"), dir.path() + "/Engines");
}

void TestPlatform::safeWriteKeepsOldFileOnFailure()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/list.txt";
    writeTextFileLines(path, {"one", "two"});
    QCOMPARE(readFileBytes(path), QByteArray("one\r\ntwo\r\n"));
    QVERIFY_THROWS_EXCEPTION(Exception, writeTextFileLines(path, {QStringLiteral("\u4e2d")}));
    QCOMPARE(readFileBytes(path), QByteArray("one\r\ntwo\r\n"));
    QVERIFY_THROWS_EXCEPTION(EFileError, writeFileSafely(dir.path() + "/no/such/folder/x", "x"));
    QVERIFY_THROWS_EXCEPTION(EFileError, readFileBytes(dir.path() + "/absent"));
}

void TestPlatform::safeFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "Bing" << true;
    QTest::newRow("blanks") << " Yandex Search " << true;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "..\\x" << false;
    QTest::newRow("colon") << "c:x" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dotdot") << ".." << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("control") << "a\tb" << false;
}

void TestPlatform::safeFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(isSafeFileName(name), safe);
}

void TestPlatform::shellOpensOnlyWebAndMail_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << "http://example.com/a" << true;
    QTest::newRow("https") << "https://example.com/" << true;
    QTest::newRow("ftp") << "ftp://example.com/pub" << true;
    QTest::newRow("mailto") << "mailto:someone@example.com" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("local path") << "/usr/bin/xterm" << false;
    QTest::newRow("custom") << "javascript:alert(1)" << false;
    QTest::newRow("no host") << "http://" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPlatform::shellOpensOnlyWebAndMail()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    RecordingShell shell;
    QCOMPARE(::shell().openUrl(url), opened);
    QCOMPARE(shell.opened.size(), opened ? 1 : 0);
}

void TestPlatform::guardedShowsOneBoxWithFullStop()
{
    RecordingMessages boxes;
    setApplicationTitle("Sembrit");
    QVERIFY(!guarded([] { throw Exception("Something broke"); }));
    QVERIFY(!guarded([] { throw std::runtime_error("Already ends."); }));
    QVERIFY(guarded([] {}));
    QCOMPARE(boxes.texts(), (QStringList{"Something broke.", "Already ends."}));
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::ApplicationError);
    QCOMPARE(Messages::captionFor(Messages::Kind::ApplicationError), QString("Sembrit"));
}

void TestPlatform::messageLineBreaks()
{
    QCOMPARE(Messages::displayText("a\n\r\n\rb\rc\r\nd"), QString("a\n\nb\nc\nd"));
}

void TestPlatform::frontPageMetaRoundTrips()
{
    QTemporaryDir dir;
    FrontPageWeb web({dir.path(), "http://www.example.com/", "http://www.example.com/index.htm"});
    QCOMPARE(web.metaInfo("s-email"), QString());
    const QString tricky = "a:b\r\nc\\n = d";
    web.putMetaInfo("s-email:" + tricky);
    web.putMetaInfo("stit:Title");
    FrontPageWeb again({dir.path(), "http://www.example.com/", ""});
    QCOMPARE(again.metaInfo("s-email"), tricky);
    QCOMPARE(again.metaInfo("stit"), QString("Title"));
}

void TestPlatform::frontPageReadsOnlyInsideTheWeb_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("ok");
    QTest::newRow("page") << "http://www.example.com/index.htm" << true;
    QTest::newRow("case") << "http://WWW.example.com/Index.HTM" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("other host") << "http://evil.example/index.htm" << false;
    QTest::newRow("dot dot") << "http://www.example.com/../secret.txt" << false;
    QTest::newRow("encoded dot dot") << "http://www.example.com/%2e%2e/secret.txt" << false;
    QTest::newRow("missing") << "http://www.example.com/none.htm" << false;
    QTest::newRow("folder") << "http://www.example.com/" << false;
}

void TestPlatform::frontPageReadsOnlyInsideTheWeb()
{
    QFETCH(QString, url);
    QFETCH(bool, ok);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("web"));
    writeFileSafely(dir.path() + "/web/index.htm", "<html></html>");
    writeFileSafely(dir.path() + "/secret.txt", "secret");
    FrontPageWeb web({dir.path() + "/web", "http://www.example.com/", url});
    const QString target = dir.path() + "/copy.zvt";
    if (ok) {
        web.copyDocToFile(url, target);
        QCOMPARE(readFileBytes(target), QByteArray("<html></html>"));
    } else {
        QVERIFY_THROWS_EXCEPTION(EOleError, web.copyDocToFile(url, target));
        QVERIFY(!QFile::exists(target));
    }
}

void TestPlatform::lateBindingErrors()
{
    AutomationObject none;
    try {
        none.call("vtiGetTopPageURL");
        QFAIL("no error");
    } catch (const EOleError &e) {
        QCOMPARE(e.message(), QString("Variant does not reference an automation object"));
    }
    QVERIFY_THROWS_EXCEPTION(EOleError, createOleObject("No.Such.Server"));
    FakeFrontPage fp;
    fp.topPageUrl = "http://x/";
    AutomationObject editor = createOleObject("FrontPage.Editor");
    QCOMPARE(editor.callString("vtiGetTopPageURL"), QString("http://x/"));
    try {
        editor.call("vtiNoSuchThing");
        QFAIL("no error");
    } catch (const EOleError &e) {
        QCOMPARE(e.message(), QString("Method 'vtiNoSuchThing' not supported by automation object"));
    }
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
