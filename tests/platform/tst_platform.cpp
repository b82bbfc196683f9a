/*
 * Checks the platform layer through Qt Test: how settings files are found and read, how files are
 * written and replaced without loss, the Windows-1252 codec and line reader, case-blind path
 * lookup, message boxes, the help window's placement, the web folder's metadata file, late-bound
 * automation calls and a text box that holds long lines in pieces. initTestCase points the XDG
 * configuration variables at the class's temporary folders before any other slot runs. The
 * settings tests write their files there and remove them with scope guards, so no row sees another
 * row's file. Each slot with a _data twin runs once per row of that table.
 */
#include "codec.h"
#include "error.h"
#include "fakes.h"
#include "frontpage.h"
#include "guarded.h"
#include "help.h"
#include "paths.h"
#include "programfolder.h"
#include "safewrite.h"
#include "settings.h"
#include "printing.h"
#include "textedit.h"
#include "textlines.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

#include <csignal>
#include <functional>
#include <optional>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// How text comes into a long-line box.
enum class Entry { Paste, Drop, Typed, Cut };
} // namespace
// Registers Entry with Qt's meta-type system, which QTest::addColumn<Entry> and QFETCH need to
// keep the enum in a data table.
Q_DECLARE_METATYPE(Entry)

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once before every other slot, and runs each slot that has a _data
    // twin once for each row that twin adds.
    void initTestCase();
    void settingsFilesByTheirNames_data();
    void settingsFilesByTheirNames();
    void readmeSettingsFilesReadAsWritten();
    void commentLinesAsTheReadmeSays_data();
    void commentLinesAsTheReadmeSays();
    void brokenSettingsFilesAreReported_data();
    void brokenSettingsFilesAreReported();
    void failedWritesNameTheSystemsReason_data();
    void failedWritesNameTheSystemsReason();
    void readErrorsShowSlashes();
    void exactTextGivesWhatWasGiven_data();
    void exactTextGivesWhatWasGiven();
    void helpOpensWithTheTopicAtTheTop_data();
    void helpOpensWithTheTopicAtTheTop();
    void helpOpensOverTheAskerOnScreen_data();
    void helpOpensOverTheAskerOnScreen();
    void boxCaptions_data();
    void boxCaptions();
    void codecRoundTripsEveryByte();
    void codecRefusesWhatItCannotHold_data();
    void codecRefusesWhatItCannotHold();
    void pageTextIsUtf8OrWindows1252();
    void lineReader_data();
    void lineReader();
    void pathsMatchWithoutCase();
    void safeWriteKeepsOldFileOnFailure();
    void safeWriteRefusals_data();
    void safeWriteRefusals();
    void safeWriteTakesTheLongestNames_data();
    void safeWriteTakesTheLongestNames();
    void safeFileNames_data();
    void safeFileNames();
    void shellOpensOnlyWebAndMail_data();
    void shellOpensOnlyWebAndMail();
    void guardedShowsOneBoxWithFullStop();
    void messageLineBreaks();
    void frontPageMetaRoundTrips();
    void frontPageMetaFileKeptAsWritten_data();
    void frontPageMetaFileKeptAsWritten();
    void frontPageMetaRefusesWhatCannotBeStored();
    void frontPageReadsOnlyInsideTheWeb_data();
    void frontPageReadsOnlyInsideTheWeb();
    void lateBindingErrors();
    void longLinesEnterAlike_data();
    void longLinesEnterAlike();

private:
    // The user's and the machine's configuration folders of this test (XDG_CONFIG_HOME and the
    // second folder of XDG_CONFIG_DIRS; the first holds nothing).
    QTemporaryDir m_home, m_emptyDir, m_machineDir;
};

void TestPlatform::initTestCase()
{
    // The user's settings files are looked for under XDG_CONFIG_HOME, so the files the tests write
    // into m_home reach the readers.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
    // The colon-separated list names the empty folder first, so a machine-wide file written into
    // m_machineDir is found only when the lookup goes on to the second folder.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_emptyDir.path() + ":" + m_machineDir.path()));
}

namespace {
// Creates the file's folders first, then writes the bytes over any earlier content; a failed
// QVERIFY here returns only from this helper, so the calling test records the failure but goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

void TestPlatform::settingsFilesByTheirNames_data()
{
    // The prefix is replaced in the test by the matching temporary folder, m_home or m_machineDir.
    QTest::addColumn<QString>("file"); // under "home/" or "machine/"
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("effect");
    // "WEB" in the text is replaced by a real folder; the effect is the page URL the Editor object
    // reports from the [editor] section, read past the ';' comment line.
    QTest::newRow("FrontPage.conf") << "home/Orlem/FrontPage.conf"
                                    << QByteArray("[web]\nfolder=WEB\nurl=http://www.mysite.example/\n\n[editor]\n"
                                                  "; the page open in the Editor\npage=http://www.mysite.example/index.html\n")
                                    << "http://www.mysite.example/index.html";
    QTest::newRow("Sembrit.conf") << "home/Orlem/Sembrit.conf"
                                  << QByteArray("[maker]\n; the Help menu's two web pages and the About link\nhost=maker.example\n")
                                  << "maker.example";
    // A line before any section header: the key is read back as "puser" with no section prefix.
    QTest::newRow("machine-wide Sembrit.conf") << "machine/Orlem/Sembrit.conf" << QByteArray("puser=robot\n") << "robot";
}

void TestPlatform::settingsFilesByTheirNames()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(QString, effect);
    // The folder the web setting names is made to exist and to hold index.html.
    QTemporaryDir web;
    writeFile(web.filePath("index.html"), "<html></html>");
    text.replace("WEB", QFile::encodeName(web.path()));
    // QString::replace changes file itself and returns it, so the chained calls leave the full
    // path in both file and path.
    const QString path = file.replace("home/", m_home.path() + "/").replace("machine/", m_machineDir.path() + "/");
    writeFile(path, text);
    // The guard removes the file when the row ends, also when a QCOMPARE or QVERIFY fails and
    // returns early, so later rows and tests start without it.
    auto cleanup = qScopeGuard([&] { QFile::remove(path); });

    QString seen;
    // The file's name and folder choose which reader must show the effect.
    if (path.endsWith("FrontPage.conf")) {
        registerFrontPageStandIn();
        seen = createOleObject("FrontPage.Editor").callString("vtiGetTopPageURL");
        // Both server names are registered again with an empty argument before the comparisons
        // below, so this runs even when a comparison fails.
        registerAutomationServer("FrontPage.Editor", {});
        registerAutomationServer("FrontPage.Explorer", {});
    } else if (path.startsWith(m_home.path())) {
        seen = makerHost();
    } else {
        seen = machineSettings()->value("puser").toString();
    }
    QCOMPARE(seen, effect);
    // A file read as intended leaves no problem recorded.
    QVERIFY(settingsFileProblems().isEmpty());
}

namespace {
// One example file from the README: the path the README gives and the raw bytes of its ini block.
struct ReadmeSettingsFile
{
    QString name; // as the README names it
    QByteArray text;
};

// The README's example settings files: each ini block with the file named last before it.
QList<ReadmeSettingsFile> readmeSettingsFiles()
{
    // SEMBRIT_SOURCE_DIR is a string literal joined to the file name at compile time; an
    // unreadable README gives an empty list, which the count check in the test then fails.
    QFile readme(QStringLiteral(SEMBRIT_SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    // The lazy (.*?) with DotMatchesEverythingOption takes each block's body across lines up to
    // the first closing fence; static, so the pattern is compiled once.
    static const QRegularExpression block(QStringLiteral("```ini\n(.*?)```"), QRegularExpression::DotMatchesEverythingOption);
    // A backticked word with no blank or backtick in it that ends in ".conf".
    static const QRegularExpression named(QStringLiteral("`([^`\\s]+\\.conf)`"));
    QList<ReadmeSettingsFile> files;
    // End of the previous block: names are searched only in the text between it and the current
    // block.
    qsizetype from = 0;
    for (auto it = block.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString name;
        // Each match overwrites name, so the last .conf name before the block wins; with none,
        // name stays empty and the test's path check fails.
        for (auto n = named.globalMatch(text.mid(from, m.capturedStart() - from)); n.hasNext();)
            name = n.next().captured(1);
        files.append({name, m.captured(1).toUtf8()});
        from = m.capturedEnd();
    }
    return files;
}
} // namespace

// The README's example files, written where the README says, reach the programs as the README
// says: every setting of every block is read back by what uses it, and nothing is reported.
void TestPlatform::readmeSettingsFilesReadAsWritten()
{
    const QList<ReadmeSettingsFile> files = readmeSettingsFiles();
    // The README holds exactly four ini blocks.
    QCOMPARE(files.size(), 4);
    // Maps each "section/key" a block may set to the call that reads it as the programs use it; a
    // key missing here fails the test.
    const QMap<QString, std::function<QString()>> used = {
        {"web/folder", [] { return FrontPageConfig::fromSettings().webFolder; }},
        {"web/url", [] { return FrontPageConfig::fromSettings().webUrl; }},
        {"editor/page", [] { return FrontPageConfig::fromSettings().pageUrl; }},
        {"maker/host", [] { return makerHost(); }},
        {"update/host", [] { return userSettings()->value("update/host").toString(); }},
        {"puser", [] { return machineSettings()->value("puser").toString(); }},
    };
    int settings = 0;
    for (const ReadmeSettingsFile &file : files) {
        QString path = file.name;
        // README paths start with ~/.config/ or /etc/xdg/; these become the test's user and
        // machine folders.
        path.replace("~/.config/", m_home.path() + "/").replace("/etc/xdg/", m_machineDir.path() + "/");
        // A name with neither prefix is left as it was and fails here rather than being written
        // outside the temporary folders.
        QVERIFY2(path != file.name, qPrintable(file.name));
        writeFile(path, file.text);
        auto cleanup = qScopeGuard([&] { QFile::remove(path); });
        QString section;
        for (const QString &line : QString::fromUtf8(file.text).split('\n', Qt::SkipEmptyParts)) {
            // The README's rules: ";" and "#" lines set nothing the programs read, ";" ends a value.
            if (line.startsWith(';') || line.startsWith('#'))
                continue;
            // "[web]" gives "web/": mid drops the first and last characters. The section holds for
            // the following lines of the same file and starts empty, so keys before any header get
            // no prefix.
            if (line.startsWith('[')) {
                section = line.mid(1, line.size() - 2) + "/";
                continue;
            }
            // The key is the text before the first '='.
            const QString key = section + line.section('=', 0, 0);
            QVERIFY2(used.contains(key), qPrintable(file.name + ": " + key));
            // The value is what follows the first '=', cut at the first ';' and trimmed:
            // "host=maker.example ; ours" gives "maker.example".
            QCOMPARE(used[key](), line.section('=', 1).section(';', 0, 0).trimmed());
            ++settings;
        }
        QVERIFY(settingsFileProblems().isEmpty());
    }
    // Seven settings over the four blocks, so a parse that drops a line of a block is noticed.
    QCOMPARE(settings, 7);
}

void TestPlatform::commentLinesAsTheReadmeSays_data()
{
    QTest::addColumn<QByteArray>("text"); // of ~/.config/Orlem/Sembrit.conf
    QTest::addColumn<QString>("host");    // the maker's host the workbench takes
    QTest::addColumn<QString>("alsoSet"); // a setting the file makes besides
    const QString set = "maker.example";
    // What makerHost gives when the host line is not read as a setting.
    const QString lost = "www.orlem.com"; // the default: the host line was taken in
    QTest::newRow("; comment") << QByteArray("[maker]\n; the maker's host\nhost=maker.example\n") << set << QString();
    QTest::newRow("; ends a value") << QByteArray("[maker]\nhost=maker.example ; ours\n") << set << QString();
    QTest::newRow("# line passed over") << QByteArray("[maker]\n# the maker's host\nhost=maker.example\n") << set << QString();
    // A line without '=' sets nothing and does not disturb the line after it.
    QTest::newRow("any line without =") << QByteArray("[maker]\nthe maker's host\nhost=maker.example\n") << set << QString();
    // A '#' line with '=' is no comment to the reader: it sets a key named "#host" in [maker],
    // while host still takes the real line's value, before or after it.
    QTest::newRow("# line with =, before") << QByteArray("[maker]\n#host=old.example\nhost=maker.example\n") << set << "maker/#host";
    QTest::newRow("# line with =, after") << QByteArray("[maker]\nhost=maker.example\n#host=old.example\n") << set << "maker/#host";
    // An open quote in a '#' line takes the next line into it, so host is lost and the default
    // comes back.
    QTest::newRow("# line with a quote") << QByteArray("[maker]\n# the \"new host\nhost=maker.example\n") << lost << QString();
    // A trailing backslash continues the line onto the next one, with the same loss.
    QTest::newRow("# line ending in \\") << QByteArray("[maker]\n# the host below \\\nhost=maker.example\n") << lost << QString();
}

// What the README says of comment lines, "#" lines among them; none of these files is reported.
void TestPlatform::commentLinesAsTheReadmeSays()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, host);
    QFETCH(QString, alsoSet);
    const QString path = m_home.path() + "/Orlem/Sembrit.conf";
    writeFile(path, text);
    auto cleanup = qScopeGuard([&] { QFile::remove(path); });
    QCOMPARE(makerHost(), host);
    // alsoSet names a key the file must set besides the host; empty means no such check.
    if (!alsoSet.isEmpty())
        QVERIFY(userSettings()->contains(alsoSet));
    QVERIFY(settingsFileProblems().isEmpty());
}

void TestPlatform::brokenSettingsFilesAreReported_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("text"); // "FOLDER": a folder stands where the file should be
    QTest::addColumn<QString>("reason");
    QTest::newRow("FrontPage.conf malformed") << "home/Orlem/FrontPage.conf" << QByteArray("[web\nfolder=/x\n")
                                              << "it is not in the settings format";
    QTest::newRow("Sembrit.conf a folder") << "home/Orlem/Sembrit.conf" << QByteArray("FOLDER") << "it is a folder";
    QTest::newRow("machine-wide malformed") << "machine/Orlem/Sembrit.conf" << QByteArray("[General\npuser=robot\n")
                                            << "it is not in the settings format";
}

void TestPlatform::brokenSettingsFilesAreReported()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    const QString path = file.replace("home/", m_home.path() + "/").replace("machine/", m_machineDir.path() + "/");
    // The "FOLDER" text is never written: a folder is created at the file's path instead.
    if (text == "FOLDER")
        QVERIFY(QDir().mkpath(path));
    else
        writeFile(path, text);
    // Whichever of the two calls does not apply fails and does nothing; rmdir removes only the
    // innermost folder.
    auto cleanup = qScopeGuard([&] {
        QFile::remove(path);
        QDir().rmdir(path);
    });
    RecordingMessages boxes;
    // With the broken file in place, the report must show exactly one warning box naming the path
    // and the reason; the text may go on after the reason.
    reportSettingsFileProblems();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Warning);
    QVERIFY2(boxes.boxes[0].text.startsWith("The settings file \"" + path + "\" cannot be read: " + reason),
             qPrintable(boxes.boxes[0].text));
}

void TestPlatform::failedWritesNameTheSystemsReason_data()
{
    QTest::addColumn<QString>("target"); // relative to a fresh folder that holds "old.txt" and "file"
    QTest::addColumn<int>("error");
    // ENOENT: a folder on the path does not exist; ENOTDIR: "file" is a regular file used as a
    // folder.
    QTest::newRow("no such folder") << "missing/x.txt" << ENOENT;
    QTest::newRow("folder is a file") << "file/x.txt" << ENOTDIR;
    // Both of these rows write over old.txt: EFBIG comes from a file-size limit, EACCES from a
    // folder without write permission.
    QTest::newRow("file size limit") << "old.txt" << EFBIG;
    QTest::newRow("read-only folder") << "old.txt" << EACCES;
}

void TestPlatform::failedWritesNameTheSystemsReason()
{
    QFETCH(QString, target);
    QFETCH(int, error);
    // Root is not held back by a folder's permission bits, so that row cannot fail as expected.
    if (error == EACCES && geteuid() == 0)
        QSKIP("root writes into read-only folders");
    QTemporaryDir dir;
    // The starting folder: old.txt holding "good" and an empty regular file named "file".
    writeFileSafely(dir.filePath("old.txt"), "good");
    writeFileSafely(dir.filePath("file"), "");
    // The current file-size limit is kept so the guard can restore it; the guard also gives the
    // owner back full rights on the folder so QTemporaryDir can remove it.
    rlimit oldLimit{};
    getrlimit(RLIMIT_FSIZE, &oldLimit);
    auto restore = qScopeGuard([&] {
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (error == EFBIG) {
        // By default a write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process; ignored,
        // the write fails with EFBIG instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = oldLimit;
        // 1000 bytes is below the 5000 bytes written below.
        small.rlim_cur = 1000;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    if (error == EACCES)
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));

    const QString path = dir.filePath(target);
    try {
        // 5000 bytes, past the 1000-byte limit of the EFBIG row.
        writeFileSafely(path, QByteArray(5000, 'x'));
        QFAIL("no error");
    } catch (const EFileError &e) {
        // The message quotes the path and ends with the system's own text for the expected errno.
        QVERIFY2(e.message().contains("\"" + path + "\""), qPrintable(e.message()));
        QVERIFY2(e.message().endsWith(QString::fromLocal8Bit(std::strerror(error))), qPrintable(e.message()));
    }
    // The limit is lifted before the checks that follow.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    // The failed write leaves old.txt as it was.
    QCOMPARE(readFileBytes(dir.filePath("old.txt")), QByteArray("good"));
    // Hidden is listed too, so a dot-named temporary left by the failed write would show up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"file", "old.txt"})); // no temporary left
}

void TestPlatform::readErrorsShowSlashes()
{
    QTemporaryDir dir;
    // The folder on disk is "Engines", while the read asks for "engines" through backslashes.
    QVERIFY(QDir(dir.path()).mkpath("Engines"));
    try {
        readTextFileLines(dir.path() + "\\engines\\links.txt");
        QFAIL("no error");
    } catch (const EFileError &e) {
        // The path in the message uses forward slashes and the folder's name as it is on disk;
        // links.txt does not exist, so the reason is the system's "No such file or directory".
        QCOMPARE(e.message(), "Cannot open file \"" + dir.path() + "/Engines/links.txt\". No such file or directory");
    }
}

// Each of the 256 byte values must decode to exactly one character and encode back to the same
// byte, the five bytes Windows-1252 leaves undefined included.
void TestPlatform::codecRoundTripsEveryByte()
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QString text = cp1252::decode(all);
    QCOMPARE(text.size(), 256);
    // 0x80 is the euro sign and 0x9F is Y with diaeresis; 0xE9 keeps its Latin-1 value.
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
    // A code point outside Windows-1252 must be named in the error in quotes and as "U+" with its
    // hex digits.
    QTest::newRow("CJK") << QStringLiteral("caf\u00e9 \u4e2d") << QStringLiteral("'\u4e2d'") << "U+4E2D";
    // A character beyond the 16-bit range is named whole, not by half of its pair.
    QTest::newRow("emoji") << QStringLiteral("ok \U0001F600 then") << QStringLiteral("'\U0001F600'") << "U+1F600";
    // A lone surrogate has no character to show, so only its code is checked.
    QTest::newRow("lone high surrogate") << QString("a") + QChar(0xD83D) + "b" << QString() << "U+D83D";
    QTest::newRow("lone low surrogate") << QString("a") + QChar(0xDE00) << QString() << "U+DE00";
}

void TestPlatform::codecRefusesWhatItCannotHold()
{
    QFETCH(QString, text);
    QFETCH(QString, named);
    QFETCH(QString, code);
    // canEncode returns false and sets offending to the code point it cannot hold.
    char32_t offending = 0;
    QVERIFY(!cp1252::canEncode(text, &offending));
    // "U+1F600" gives "1F600", the same as QString::number(0x1F600, 16).toUpper(), so the whole
    // code point must be reported, not a surrogate half.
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
    // é and € are both in Windows-1252.
    QVERIFY(cp1252::canEncode(QStringLiteral("caf\u00e9 \u20ac")));
}

void TestPlatform::pageTextIsUtf8OrWindows1252()
{
    // Valid UTF-8 is read as UTF-8.
    QCOMPARE(decodePageText(QByteArray("caf\xc3\xa9")), QStringLiteral("caf\u00e9"));
    // 0xE9 followed by a blank is not valid UTF-8, so the text is read as Windows-1252: é and €.
    QCOMPARE(decodePageText(QByteArray("caf\xe9 \x80")), QStringLiteral("caf\u00e9 \u20ac"));
}

void TestPlatform::lineReader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // The rows' rules: CR LF and a lone CR each end a line, a lone LF stays in its line as a
    // character, a final line end adds no empty line, and Ctrl-Z (0x1A) ends the text, dropping
    // all that follows it.
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("cr lf") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("cr alone") << "a\rb" << QStringList{"a", "b"};
    QTest::newRow("lone lf is a character") << "a\nb\r\n" << QStringList{"a\nb"};
    // LF then CR: the LF stays with "a" and the CR ends that line.
    QTest::newRow("lf cr") << "a\n\rb" << QStringList{"a\n", "b"};
    // The first CR ends "a", the CR LF after it ends an empty line.
    QTest::newRow("cr cr lf") << "a\r\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("empty lines") << "\r\n\r\n" << QStringList{"", ""};
    // Text before Ctrl-Z on its line is kept, so "b" is a line.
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
    // Backslashes become slashes and each existing part takes the name it has on disk.
    QCOMPARE(resolvePath(dir.path() + "\\Engines\\New.txt"), dir.path() + "/engines/new.txt");
    // Parts past the last existing one are kept as given: Other.TXT does not exist.
    QCOMPARE(resolvePath(dir.path() + "/ENGINES/Other.TXT"), dir.path() + "/engines/Other.TXT");
    // Where the first part is already missing, the rest is returned as given.
    QCOMPARE(resolvePath(dir.path() + "/missing/Deeper/x"), dir.path() + "/missing/Deeper/x");
    // On a case-sensitive file system both "engines" and "Engines" now exist.
    QVERIFY(QDir(dir.path()).mkpath("Engines"));   // an exact match wins over a folded one
    QCOMPARE(resolvePath(dir.path() + "/Engines"), dir.path() + "/Engines");
}

void TestPlatform::safeWriteKeepsOldFileOnFailure()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/list.txt";
    // Each line is written followed by CR LF.
    writeTextFileLines(path, {"one", "two"});
    QCOMPARE(readFileBytes(path), QByteArray("one\r\ntwo\r\n"));
    // A line holding U+4E2D throws, and the file keeps its earlier bytes.
    QVERIFY_THROWS_EXCEPTION(Exception, writeTextFileLines(path, {QStringLiteral("\u4e2d")}));
    QCOMPARE(readFileBytes(path), QByteArray("one\r\ntwo\r\n"));
    // Missing folders on the path are not created.
    QVERIFY_THROWS_EXCEPTION(EFileError, writeFileSafely(dir.path() + "/no/such/folder/x", "x"));
    QVERIFY_THROWS_EXCEPTION(EFileError, readFileBytes(dir.path() + "/absent"));
}

void TestPlatform::safeWriteRefusals_data()
{
    QTest::addColumn<bool>("ownFile");     // a file the program names itself, or one the user named
    QTest::addColumn<QString>("planted");  // what stands at the name: a link to "victim.txt", or a read-only file
    QTest::addColumn<bool>("victimRO");    // the file the link points at grants no write permission
    QTest::addColumn<QString>("reason");   // the error's reason; empty: written
    QTest::addColumn<QString>("named");    // the path the error names
    // For a file the program names itself, any symbolic link is refused, one to a missing file
    // too, and the error names target.txt.
    QTest::newRow("own file: link") << true << "link" << false << "symbolic link" << "target.txt";
    QTest::newRow("own file: link to nowhere") << true << "dangling link" << false << "symbolic link" << "target.txt";
    QTest::newRow("own file: read-only") << true << "read-only" << false << "Permission denied" << "target.txt";
    // For a file the user names, the link is followed and the file it points at is written.
    QTest::newRow("user's file: link is followed") << false << "link" << false << "" << "";
    QTest::newRow("user's file: read-only") << false << "read-only" << false << "Permission denied" << "target.txt";
    // A followed link that reaches a read-only file is refused with the error naming that file.
    QTest::newRow("user's file: link to a read-only file") << false << "link" << true << "Permission denied" << "victim.txt";
}

// Files the program names itself are never written through a link; no write replaces a file
// whose mode grants no write permission, also for root.
void TestPlatform::safeWriteRefusals()
{
    QFETCH(bool, ownFile);
    QFETCH(QString, planted);
    QFETCH(bool, victimRO);
    QFETCH(QString, reason);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QString target = dir.filePath("target.txt");
    const QString victim = dir.filePath("victim.txt");
    writeFile(victim, "victim");
    // Read permission for all, write permission for none.
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    if (victimRO)
        QVERIFY(QFile::setPermissions(victim, readOnly));
    if (planted == "link")
        QVERIFY(QFile::link(victim, target));
    else if (planted == "dangling link")
        QVERIFY(QFile::link(dir.filePath("nowhere.txt"), target));
    else {
        writeFile(target, "old");
        QVERIFY(QFile::setPermissions(target, readOnly));
    }
    // The file whose content must survive a refusal: the read-only target, or the file the link
    // points at.
    const QByteArray before = readFileBytes(planted == "read-only" ? target : victim);

    // ownFile chooses between writeOwnFileSafely and writeFileSafely.
    auto write = [&] { ownFile ? writeOwnFileSafely(target, "new") : writeFileSafely(target, "new"); };
    if (reason.isEmpty()) {
        write();
        // The followed link now leads to "new".
        QCOMPARE(readFileBytes(victim), QByteArray("new"));
    } else {
        try {
            write();
            QFAIL("no error");
        } catch (const EFileError &e) {
            // The message up to its first ". " must be exactly "Cannot write file" and the quoted
            // path of named; the reason comes after it.
            QCOMPARE(e.message().left(e.message().indexOf(". ")), "Cannot write file \"" + dir.filePath(named) + '"');
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        QCOMPARE(readFileBytes(planted == "read-only" ? target : victim), before);
        // A refused dangling link does not create the file it points at.
        QVERIFY(!QFile::exists(dir.filePath("nowhere.txt")));
        if (planted == "read-only")
            QVERIFY(!(QFile::permissions(target) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));
    }
    // A link stays a link after the write or the refusal, and a regular target does not become
    // one.
    QCOMPARE(QFileInfo(target).isSymLink(), planted.contains("link"));
    // Nothing is left behind beside the target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
    if (ownFile && planted.contains("link"))
        QVERIFY_THROWS_EXCEPTION(EFileError, readOwnFile(target));
}

void TestPlatform::safeWriteTakesTheLongestNames_data()
{
    QTest::addColumn<bool>("ownFile");
    QTest::newRow("a file the user names") << false;
    QTest::newRow("a file the program names itself") << true;
}

// A name as long as the system allows (255 bytes: 83 CJK characters and "ab.txt") is created
// and replaced like any other.
void TestPlatform::safeWriteTakesTheLongestNames()
{
    QFETCH(bool, ownFile);
    QTemporaryDir dir;
    // 83 characters of 3 UTF-8 bytes each make 249, and "ab.txt" adds 6, giving 255.
    const QString name = QString(83, QChar(0x4e2d)) + "ab.txt";
    // The count holds only when QFile::encodeName gives UTF-8, which this checks first.
    QCOMPARE(QFile::encodeName(name).size(), 255);
    const QString path = dir.filePath(name);
    auto write = [&](const QByteArray &bytes) { ownFile ? writeOwnFileSafely(path, bytes) : writeFileSafely(path, bytes); };
    // The first write creates the file, the second replaces it.
    write("first");
    QCOMPARE(readFileBytes(path), QByteArray("first"));
    write("second");
    QCOMPARE(readFileBytes(path), QByteArray("second"));
    // Only the file itself remains after both writes.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{name});
}

void TestPlatform::safeFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    // Blanks are allowed, leading and trailing ones too; separators, a colon, "." and "..", an
    // empty name and control characters are refused.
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
    // Only http, https, ftp and mailto URLs are handed on, and an http URL needs a host.
    QTest::newRow("http") << "http://example.com/a" << true;
    QTest::newRow("https") << "https://example.com/" << true;
    QTest::newRow("ftp") << "ftp://example.com/pub" << true;
    QTest::newRow("mailto") << "mailto:someone@example.com" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("local path") << "/usr/bin/xterm" << false;
    QTest::newRow("custom") << "javascript:alert(1)" << false;
    QTest::newRow("no host") << "http://" << false;
    QTest::newRow("empty") << "" << false;
    // A bare '%' or a blank in a web URL does not stop it from opening.
    QTest::newRow("bare percent") << "http://example.com/?d=50%" << true;
    QTest::newRow("blank") << "http://example.com/a b" << true;
    QTest::newRow("file with a blank") << "file:///etc/pass wd" << false;
}

void TestPlatform::shellOpensOnlyWebAndMail()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    RecordingShell shell;
    // The local RecordingShell is named shell, so :: reaches the global function; openUrl returns
    // whether it handed the URL on.
    QCOMPARE(::shell().openUrl(url), opened);
    // Exactly one recorded opening on success, none on a refusal.
    QCOMPARE(shell.opened.size(), opened ? 1 : 0);
}

void TestPlatform::guardedShowsOneBoxWithFullStop()
{
    RecordingMessages boxes;
    // The caption of application-error boxes takes this title.
    setApplicationTitle("Sembrit");
    // guarded returns false when the callable throws, this code's Exception or a standard
    // exception alike, and true when it returns.
    QVERIFY(!guarded([] { throw Exception("Something broke"); }));
    QVERIFY(!guarded([] { throw std::runtime_error("Already ends."); }));
    QVERIFY(guarded([] {}));
    // A full stop is added to a message without one and not doubled; the call that does not throw
    // shows no box.
    QCOMPARE(boxes.texts(), (QStringList{"Something broke.", "Already ends."}));
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::ApplicationError);
    QCOMPARE(Messages::captionFor(Messages::Kind::ApplicationError), QString("Sembrit"));
}

void TestPlatform::messageLineBreaks()
{
    // The result holds four breaks: an LF CR pair, a CR LF pair and a lone CR each give one LF, so
    // "\n\r\n\r" counts as two breaks.
    QCOMPARE(Messages::displayText("a\n\r\n\rb\rc\r\nd"), QString("a\n\nb\nc\nd"));
}

void TestPlatform::frontPageMetaRoundTrips()
{
    QTemporaryDir dir;
    // The constructor takes the web's folder, the web's URL and a page URL.
    FrontPageWeb web({dir.path(), "http://www.example.com/", "http://www.example.com/index.htm"});
    // A name never set reads as empty.
    QCOMPARE(web.metaInfo("s-email"), QString());
    // A value with a colon, a CR LF, a literal backslash-n and " = " in it.
    const QString tricky = "a:b\r\nc\\n = d";
    // putMetaInfo takes "name:value" split at the first colon, since the value's own colon comes
    // back as part of it.
    web.putMetaInfo("s-email:" + tricky);
    web.putMetaInfo("stit:Title");
    // A new object over the same folder reads the values back, so they were stored in the file.
    FrontPageWeb again({dir.path(), "http://www.example.com/", ""});
    QCOMPARE(again.metaInfo("s-email"), tricky);
    QCOMPARE(again.metaInfo("stit"), QString("Title"));
}

void TestPlatform::frontPageMetaFileKeptAsWritten_data()
{
    // The web's settings file as other editors leave it: read without line ends, saved with
    // every line it does not change byte for byte, and read back as the text saved.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("name");  // read, then saved without an edit
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("putName"); // then saved with a new value
    QTest::addColumn<QString>("putValue");
    QTest::addColumn<QByteArray>("after");
    // Only the changed line is rewritten; "\\r\\n" escapes in other lines stay as they are.
    QTest::newRow("CR LF") << QByteArray("s-email=webmaster@example.com\r\nsdesc=two\\r\\nlines\r\nskey=k\r\n")
                           << "s-email" << "webmaster@example.com" << "skey" << "k2"
                           << QByteArray("s-email=webmaster@example.com\r\nsdesc=two\\r\\nlines\r\nskey=k2\r\n");
    // A multi-line value is read with its escapes as CR LF; written, CR LF becomes "\r\n" escapes
    // and a backslash is doubled.
    QTest::newRow("CR LF, multi-line value") << QByteArray("sdesc=two\\r\\nlines\r\nskey=k\r\n") << "sdesc"
                                             << "two\r\nlines" << "sdesc" << "a: b\r\nc\\"
                                             << QByteArray("sdesc=a: b\\r\\nc\\\\\r\nskey=k\r\n");
    // Each line keeps its own line end, LF, CR or a mix.
    QTest::newRow("LF") << QByteArray("sauth=Jane\ns-email=a@b.example\n") << "sauth" << "Jane" << "s-email"
                        << "c@d.example" << QByteArray("sauth=Jane\ns-email=c@d.example\n");
    QTest::newRow("CR") << QByteArray("sauth=Jane\rs-email=a@b.example\rstit=T\r") << "sauth" << "Jane" << "s-email"
                        << "c@d.example" << QByteArray("sauth=Jane\rs-email=c@d.example\rstit=T\r");
    QTest::newRow("mixed") << QByteArray("a=1\r\ns-email=x\nb=2\rc=3\r\n") << "c" << "3" << "s-email" << "y"
                           << QByteArray("a=1\r\ns-email=y\nb=2\rc=3\r\n");
    // A file without a final line end keeps none.
    QTest::newRow("no last line end") << QByteArray("s-email=x\r\nstit=T") << "stit" << "T" << "stit" << "U"
                                      << QByteArray("s-email=x\r\nstit=U");
    // A new name goes after the last line, which first gets a CR LF like the file's other line,
    // and the new line itself gets no line end.
    QTest::newRow("no last line end, a new name") << QByteArray("s-email=x\r\nstit=T") << "stit" << "T" << "sauth"
                                                  << "J" << QByteArray("s-email=x\r\nstit=T\r\nsauth=J");
    // A new line after CR lines ends with CR.
    QTest::newRow("a new name after CR lines") << QByteArray("stit=T\r") << "stit" << "T" << "sauth" << "J"
                                               << QByteArray("stit=T\rsauth=J\r");
    // In an empty file the new line ends with LF.
    QTest::newRow("empty file") << QByteArray("") << "stit" << "" << "sauth" << "J" << QByteArray("sauth=J\n");
    // A Windows-1252 line is kept byte for byte when another line changes.
    QTest::newRow("Windows-1252 line") << QByteArray("x-other=\xe9t\xe9\r\ns-email=old@example.com\r\n") << "x-other"
                                       << QString::fromUtf8("été") << "s-email" << "new@example.com"
                                       << QByteArray("x-other=\xe9t\xe9\r\ns-email=new@example.com\r\n");
    // A new value in a Windows-1252 file is written in Windows-1252: é as E9, the en dash as 96
    // and € as 80.
    QTest::newRow("Windows-1252 value") << QByteArray("sauth=Ren\xe9\r\nstit=T\r\n") << "sauth" << QString::fromUtf8("René")
                                        << "stit" << QString::fromUtf8("Café – 5 €")
                                        << QByteArray("sauth=Ren\xe9\r\nstit=Caf\xe9 \x96 5 \x80\r\n");
    // A UTF-8 file takes new text as UTF-8.
    QTest::newRow("UTF-8") << QByteArray("stit=Caf\xc3\xa9\nsauth=x\n") << "stit" << QString::fromUtf8("Café") << "sauth"
                           << QString::fromUtf8("Zoë") << QByteArray("stit=Caf\xc3\xa9\nsauth=Zo\xc3\xab\n");
    // The byte order mark stays at the start.
    QTest::newRow("UTF-8 with byte order mark") << QByteArray("\xef\xbb\xbfstit=T\r\nsauth=x\r\n") << "stit" << "T"
                                                << "stit" << QString::fromUtf8("Ü") << QByteArray("\xef\xbb\xbfstit=\xc3\x9c\r\nsauth=x\r\n");
    // Where the file's encoding cannot give the new text back, the file becomes UTF-8 as a whole.
    QTest::newRow("Windows-1252 file, a character it lacks")
        << QByteArray("x-other=\xe9t\xe9\r\ns-email=a\r\n") << "x-other" << QString::fromUtf8("été") << "stit"
        << QString::fromUtf8("Ωmega") << QByteArray("x-other=\xc3\xa9t\xc3\xa9\r\ns-email=a\r\nstit=\xce\xa9mega\r\n");
    // Written in Windows-1252, "Ã©" would be the bytes C3 A9, which read back as UTF-8 "é"; so the
    // file becomes UTF-8 and the value is C3 83 C2 A9.
    QTest::newRow("Windows-1252 value whose bytes are UTF-8")
        << QByteArray("s-email=\xe9\r\n") << "s-email" << QString::fromUtf8("é") << "s-email" << QString::fromUtf8("Ã©")
        << QByteArray("s-email=\xc3\x83\xc2\xa9\r\n");
    // The lone E9 makes the whole file Windows-1252, so C3 A9 reads as "Ã©". Once s-email is plain
    // ASCII, those bytes would read as UTF-8 "é", so the stit line is rewritten as the UTF-8 of
    // "Ã©".
    QTest::newRow("Windows-1252 line whose bytes are UTF-8")
        << QByteArray("stit=\xc3\xa9\r\ns-email=\xe9\r\n") << "stit" << QString::fromUtf8("Ã©") << "s-email" << "a@b.example"
        << QByteArray("stit=\xc3\x83\xc2\xa9\r\ns-email=a@b.example\r\n");
}

void TestPlatform::frontPageMetaFileKeptAsWritten()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, putName);
    QFETCH(QString, putValue);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    // The metadata file's name within the web's folder.
    const QString path = dir.filePath(FrontPageWeb::metaFileName());
    writeFileSafely(path, file);
    FrontPageWeb web({dir.path(), "http://www.example.com/", ""});
    QCOMPARE(web.metaInfo(name), value);
    // Putting back the value just read must leave the bytes unchanged.
    web.putMetaInfo(name + ':' + value);
    QCOMPARE(readFileBytes(path), file);
    web.putMetaInfo(putName + ':' + putValue);
    QCOMPARE(readFileBytes(path), after);
    // The changed value reads back, and a name left alone keeps its value.
    QCOMPARE(web.metaInfo(putName), putValue);
    if (name != putName)
        QCOMPARE(web.metaInfo(name), value);
}

void TestPlatform::frontPageMetaRefusesWhatCannotBeStored()
{
    // Half of a character pair has no bytes in either encoding: refused, and the file stays.
    QTemporaryDir dir;
    const QString path = dir.filePath(FrontPageWeb::metaFileName());
    writeFileSafely(path, "stit=T\r\n");
    FrontPageWeb web({dir.path(), "http://www.example.com/", ""});
    // U+D800 alone is refused with an EOleError, and the file keeps its bytes.
    QVERIFY_THROWS_EXCEPTION(EOleError, web.putMetaInfo(QStringLiteral("stit:a") + QChar(0xD800)));
    QCOMPARE(readFileBytes(path), QByteArray("stit=T\r\n"));
}

void TestPlatform::frontPageReadsOnlyInsideTheWeb_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("ok");
    // A page inside the web's folder; host and path are matched without case.
    QTest::newRow("page") << "http://www.example.com/index.htm" << true;
    QTest::newRow("case") << "http://WWW.example.com/Index.HTM" << true;
    QTest::newRow("empty") << "" << false;
    // Another host, ".." plain or percent-encoded, a missing file and a folder are each refused.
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
    // The web's folder is web/, so secret.txt lies just outside it.
    FrontPageWeb web({dir.path() + "/web", "http://www.example.com/", url});
    const QString target = dir.path() + "/copy.zvt";
    if (ok) {
        web.copyDocToFile(url, target);
        QCOMPARE(readFileBytes(target), QByteArray("<html></html>"));
    } else {
        QVERIFY_THROWS_EXCEPTION(EOleError, web.copyDocToFile(url, target));
        // A refused copy creates no target.
        QVERIFY(!QFile::exists(target));
    }
}

void TestPlatform::lateBindingErrors()
{
    // A default-built object references no automation server.
    AutomationObject none;
    try {
        none.call("vtiGetTopPageURL");
        QFAIL("no error");
    } catch (const EOleError &e) {
        QCOMPARE(e.message(), QString("Variant does not reference an automation object"));
    }
    // A server name never registered cannot be created.
    QVERIFY_THROWS_EXCEPTION(EOleError, createOleObject("No.Such.Server"));
    FakeFrontPage fp;
    fp.topPageUrl = "http://x/";
    // While fp exists, the Editor object answers with fp.topPageUrl.
    AutomationObject editor = createOleObject("FrontPage.Editor");
    QCOMPARE(editor.callString("vtiGetTopPageURL"), QString("http://x/"));
    try {
        // A method the server does not have throws, with its name in the message.
        editor.call("vtiNoSuchThing");
        QFAIL("no error");
    } catch (const EOleError &e) {
        QCOMPARE(e.message(), QString("Method 'vtiNoSuchThing' not supported by automation object"));
    }
}

void TestPlatform::exactTextGivesWhatWasGiven_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("taken"); // with LF for the line break
    // QTextDocument uses U+2029 and U+FDD0, U+FDD1 for paragraph and frame boundaries, yet these
    // characters come back as given.
    QTest::newRow("paragraph separator") << QString("a\u2029b") << QString("a\u2029b");
    QTest::newRow("frame marks") << QString("a\ufdd0b\ufdd1c") << QString("a\ufdd0b\ufdd1c");
    QTest::newRow("line separator, no-break space") << QString("a\u2028b\u00a0c") << QString("a\u2028b\u00a0c");
    // CR LF, CR and LF in the given text each come back as one line break.
    QTest::newRow("own line breaks") << QString("a\r\nb\rc\nd\r\n") << QString("a\nb\nc\nd\n");
}

// A box filled with setExactText gives its text back as given while it shows it; once edited,
// it gives what it then holds.
void TestPlatform::exactTextGivesWhatWasGiven()
{
    QFETCH(QString, given);
    QFETCH(QString, taken);
    QPlainTextEdit box;
    setExactText(&box, given);
    // The second argument is the line break to give back.
    QCOMPARE(exactText(&box, u"\n"), taken);
    QCOMPARE(exactText(&box, u"\r\n"), QString(taken).replace("\n", "\r\n"));
    QTextCursor end(box.document());
    end.movePosition(QTextCursor::End);
    end.insertText("x");
    // After the edit, CR LF and any single CR, LF, U+2029, U+FDD0 or U+FDD1 read back as one line
    // break; U+2028 and the no-break space stay.
    static const QRegularExpression breaks("\r\n|[\r\n\u2029\ufdd0\ufdd1]");
    QCOMPARE(exactText(&box, u"\n"), QString(given).replace(breaks, "\n") + "x");
    // Setting empty text gives empty text back.
    setExactText(&box, QString());
    QCOMPARE(exactText(&box, u"\n"), QString());
}

namespace {
// The first visible top-level QTextBrowser, or null when none is shown.
QTextBrowser *helpWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *browser = qobject_cast<QTextBrowser *>(w); browser && browser->isVisible())
            return browser;
    return nullptr;
}

// The text of the block that holds an anchor.
QString anchoredBlock(QTextDocument *doc, const QString &anchor)
{
    // Looks through each fragment of each block for a character format naming the anchor; empty
    // when none has it.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(anchor))
                return b.text();
    return {};
}
} // namespace

void TestPlatform::helpOpensWithTheTopicAtTheTop_data()
{
    // Help context numbers; a row whose anchor has no heading fails the test.
    QTest::addColumn<int>("context");
    QTest::newRow("first") << 0;
    QTest::newRow("middle") << 23;
    QTest::newRow("second last") << 40;
    QTest::newRow("last (dravo's)") << 701;
}

void TestPlatform::helpOpensWithTheTopicAtTheTop()
{
    QFETCH(int, context);
    TempProgramFolder folder;
    // The help file comes from a temporary program folder.
    setApplicationHelpFile(folder.file("sembrit.hlp"));
    applicationHelp(context);
    QTextBrowser *help = helpWindow();
    QVERIFY(help);
    // The window is closed when the row ends, failed or not, so the next row finds only its own.
    auto closeHelp = qScopeGuard([help] { help->close(); });
    const QString heading = anchoredBlock(help->document(), helpAnchor(context));
    // The anchored block must exist and hold text.
    QVERIFY(!heading.isEmpty());
    // The point (10, 3) lies just inside the viewport's top edge, so the block there must be the
    // topic's heading.
    QCOMPARE(help->cursorForPosition(QPoint(10, 3)).block().text(), heading);
    // Still so after the window is made larger.
    help->resize(help->width() + 100, help->height() + 200);
    // Asking again for the same topic after the resize must bring the heading back to the top.
    applicationHelp(context);
    QCOMPARE(help->cursorForPosition(QPoint(10, 3)).block().text(), heading);
}

void TestPlatform::helpOpensOverTheAskerOnScreen_data()
{
    QTest::addColumn<QRect>("asker");
    QTest::addColumn<QString>("place"); // of the help's frame
    QTest::addColumn<bool>("managerMovesIt");
    // The screen area without panels; the rows' windows lie within it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(300, 200);
    // QRect's right and bottom are inclusive, so a 300-wide window flush right starts at right -
    // 299.
    const QList<std::pair<const char *, QRect>> askers{
        {"centred", QRect(area.center() - QPoint(200, 150), QSize(400, 300))},
        {"top-left", QRect(area.topLeft(), size)},
        {"top-right", QRect(area.topRight() - QPoint(size.width() - 1, 0), size)},
        {"bottom-left", QRect(area.bottomLeft() - QPoint(0, size.height() - 1), size)},
        {"bottom-right", QRect(area.bottomRight() - QPoint(size.width() - 1, size.height() - 1), size)},
    };
    // Each place runs once as the help places itself and once with a window manager moving it.
    for (const auto &[place, asker] : askers) {
        QTest::addRow("%s", place) << asker << QString(place) << false;
        QTest::addRow("%s, moved by the window manager", place) << asker << QString(place) << true;
    }
}

namespace {
// Stands in for a window manager that places a window anew once it shows: it moves the help
// window, right after each showing, to the middle of the window that asked for it.
class PlacingWindowManager : public QObject
{
public:
    // An application-wide filter sees the events of every object.
    explicit PlacingWindowManager(QPoint to) : m_to(to) { qApp->installEventFilter(this); }
    ~PlacingWindowManager() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the Show of the object named "HelpWindow"; the move is queued to run after the
        // showing, with the window as context so it is dropped if the window goes first.
        if (event->type() == QEvent::Show && watched->objectName() == "HelpWindow")
            QTimer::singleShot(0, watched, [w = static_cast<QWidget *>(watched), to = m_to] { w->move(to); });
        // The event always goes on to its target.
        return false;
    }

private:
    QPoint m_to;
};
} // namespace

// The help opens centred on the window that asked for it, and wholly on the screen, its frame and
// title bar included, also when that window stands in a corner; it keeps that place after it has
// shown, on every opening, when a window manager places it anew.
void TestPlatform::helpOpensOverTheAskerOnScreen()
{
    QFETCH(QRect, asker);
    QFETCH(QString, place);
    QFETCH(bool, managerMovesIt);
    TempProgramFolder folder;
    setApplicationHelpFile(folder.file("sembrit.hlp"));
    QWidget window;
    window.setGeometry(asker);
    window.show();
    // Built only in manager rows; its destructor removes the filter when the test ends.
    std::optional<PlacingWindowManager> manager;
    if (managerMovesIt)
        manager.emplace(window.frameGeometry().center());
    const QRect area = window.screen()->availableGeometry();
    // The frame must lie inside the available area; centred rows allow 20 pixels between centres,
    // corner rows need the help flush in that corner.
    auto inPlace = [&](const QRect &shown) {
        if (!area.contains(shown))
            return false;
        if (place == "centred") // within the width of a window frame
            return (shown.center() - window.frameGeometry().center()).manhattanLength() <= 20;
        return place == "top-left"      ? shown.topLeft() == area.topLeft()
               : place == "top-right"   ? shown.topRight() == area.topRight()
               : place == "bottom-left" ? shown.bottomLeft() == area.bottomLeft()
                                        : shown.bottomRight() == area.bottomRight();
    };
    // Three openings, each after the previous help window is closed.
    for (int opening = 0; opening < 3; ++opening) {
        // The active window is the one the help opens over.
        window.activateWindow(); // the help asked for from this window
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Context 0 of the help file.
        applicationHelp(0);
        QTextBrowser *help = helpWindow();
        QVERIFY(help);
        auto closeHelp = qScopeGuard([help] { help->close(); });
        auto where = [&] {
            const QRect shown = help->frameGeometry();
            return QString("opening %1: %2,%3 %4x%5").arg(opening).arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height());
        };
        // Once in place, it stays there.
        QTRY_VERIFY2(inPlace(help->frameGeometry()), qPrintable(where()));
        // 100 ms more, so a move posted after showing has run, then the place is checked again.
        QTest::qWait(100);
        QVERIFY2(inPlace(help->frameGeometry()), qPrintable(where()));
    }
}

void TestPlatform::boxCaptions_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    // Each title is paired with each kind of box.
    for (const QString title : {"Sembrit", "Dravo1.0"}) {
        QTest::addRow("%s information", qPrintable(title)) << title << int(Messages::Kind::Information) << "Information";
        QTest::addRow("%s warning", qPrintable(title)) << title << int(Messages::Kind::Warning) << "Warning";
        QTest::addRow("%s error", qPrintable(title)) << title << int(Messages::Kind::Error) << "Error";
        // Confirmation boxes are captioned "Confirm"; plain and application-error boxes take the
        // title.
        QTest::addRow("%s confirmation", qPrintable(title)) << title << int(Messages::Kind::Confirmation) << "Confirm";
        QTest::addRow("%s plain", qPrintable(title)) << title << int(Messages::Kind::Plain) << title;
        QTest::addRow("%s default error box", qPrintable(title)) << title << int(Messages::Kind::ApplicationError) << title;
    }
}

void TestPlatform::boxCaptions()
{
    QFETCH(QString, title);
    QFETCH(int, kind);
    QFETCH(QString, caption);
    setApplicationTitle(title);
    QString shown, platformShown;
    // Runs once the box's own event loop starts: reads the caption Qt holds and the one given to
    // the platform window, then closes the box so show returns; with no modal box both stay empty
    // and the comparisons fail.
    QTimer::singleShot(0, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            shown = box->windowTitle();
            platformShown = box->windowHandle() ? box->windowHandle()->title() : QString();
            box->close();
        }
    });
    // Blocks until the box is closed.
    messages().show(Messages::Kind(kind), "text", {Messages::Button::Ok});
    QCOMPARE(shown, caption);
    QCOMPARE(platformShown, caption);
    // The platform adds the application's display name to every caption it is given, once one is set.
    QVERIFY(QGuiApplication::applicationDisplayName() != title);
}

void TestPlatform::longLinesEnterAlike_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("position"); // in the text; -1 at the end
    QTest::addColumn<int>("selected"); // characters before the position
    QTest::addColumn<QString>("entered"); // typed: "\b" is Backspace
    QTest::addColumn<QString>("expected");
    // length characters cycling through ten consecutive ones from `from`: run(12, u'0') gives
    // "012345678901".
    auto run = [](qsizetype length, char16_t from) {
        QString text;
        for (qsizetype i = 0; i < length; ++i)
            text += QChar(char16_t(from + i % 10));
        return text;
    };
    // Another program's line ends, a line separator and a no-break space of the text.
    const QString clip = run(10000, u'0') + "\r\nsecond " + run(6000, u'a') + u'\u2028' + u'\u00a0' + "\rthird";
    // What the box must hold for it: each of those line ends as LF, the line separator and
    // no-break space unchanged.
    const QString held = run(10000, u'0') + "\nsecond " + run(6000, u'a') + u'\u2028' + u'\u00a0' + "\nthird";
    // Pasted at text position 3 of "before": "bef", the pasted text, then "ore".
    QTest::newRow("pasted") << Entry::Paste << "before\nafter" << 3 << 0 << clip << "bef" + held + "ore\nafter";
    QTest::newRow("dropped") << Entry::Drop << "before\nafter" << 3 << 0 << clip << "bef" + held + "ore\nafter";
    // kLayoutPieceLength - 5 characters, so twelve typed ones go seven past a piece's length.
    const QString line = "x" + run(kLayoutPieceLength - 6, u'0');
    QTest::newRow("typed past a piece") << Entry::Typed << line << -1 << 0 << "abcdefghijkl" << line + "abcdefghijkl";
    // 3000 characters, a line end at position 3000, then 3000 more.
    const QString two = run(3000, u'a') + '\n' + run(3000, u'A');
    // Backspace at 3001, just after the line end, joins the two lines.
    QTest::newRow("line end deleted") << Entry::Typed << two << 3001 << 0 << "\b" << QString(two).remove(3000, 1);
    const QString pieces = run(5 * kLayoutPieceLength, u'0');
    // The selection from 100 to 19900 is removed by Backspace.
    QTest::newRow("pieces deleted") << Entry::Typed << pieces << 19900 << 19800 << "\b"
                                    << QString(pieces).remove(100, 19800);
    // Cut from the box's menu: no key, the cut comes once the event loop runs.
    QTest::newRow("cut across a line end") << Entry::Cut << two << 3010 << 20 << QString()
                                           << QString(two).remove(2990, 20);
    // Qt keeps the last block's format where a removal starts at a block's start.
    QTest::newRow("deleted from a line start into a piece") << Entry::Typed << "first\n" + pieces << 6 + 5000 << 5000
                                                           << "\b" << "first\n" + pieces.mid(5000);
    // The paste replaces 100 to 19900 with the clipboard text.
    QTest::newRow("pasted over pieces") << Entry::Paste << pieces << 19900 << 19800 << clip
                                        << pieces.left(100) + held + pieces.mid(19900);
}

// Whichever way text comes into the box, a long line is held in pieces, the text stays exact,
// and undo and redo bring back each state as it was.
void TestPlatform::longLinesEnterAlike()
{
    QFETCH(Entry, entry);
    QFETCH(QString, start);
    QFETCH(int, position);
    QFETCH(int, selected);
    QFETCH(QString, entered);
    QFETCH(QString, expected);
    LongLineTextEdit box;
    // Shown at a fixed size so there is a layout, a viewport and a cursor rectangle to drop on.
    box.resize(400, 300);
    box.show();
    box.setLongLineText(start);
    // The document's position of a position in the text: a piece break is none of the text.
    auto at = [&](int textPosition) {
        const QString raw = box.document()->toRawText();
        int i = 0;
        for (int j = 0; j < textPosition; ++i)
            j += raw[i] != QChar::ParagraphSeparator || start[j] == u'\n' ? 1 : 0;
        return i;
    };
    // Lets queued events run, then gives the length of the longest block without its separator.
    auto longest = [&] {
        QCoreApplication::processEvents();
        int length = 0;
        for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next())
            length = qMax(length, block.length() - 1);
        return length;
    };
    QTextCursor cursor = box.textCursor();
    if (position < 0) {
        cursor.movePosition(QTextCursor::End);
    } else {
        // The anchor goes at the selection's start and the cursor at its end; selected 0 gives no
        // selection.
        cursor.setPosition(at(position - selected));
        cursor.setPosition(at(position), QTextCursor::KeepAnchor);
    }
    box.setTextCursor(cursor);
    if (entry == Entry::Paste) {
        QApplication::clipboard()->setText(entered);
        // Ctrl+V pastes the clipboard through the box's own key handling.
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    } else if (entry == Entry::Drop) {
        // A drag enter, then a drop at the centre of the cursor's rectangle, both sent straight to
        // the viewport.
        QMimeData data;
        data.setText(entered);
        const QPoint at = box.cursorRect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(box.viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(box.viewport(), &drop);
    } else if (entry == Entry::Cut) {
        box.cut();
    } else {
        // Backspace is sent as its key, other characters are typed one by one.
        for (const QChar c : entered) {
            if (c == u'\b')
                QTest::keyClick(&box, Qt::Key_Backspace);
            else
                QTest::keyClicks(&box, QString(c));
        }
    }
    // The held text must match at once, and again after longest has let queued events run.
    QCOMPARE(box.heldText(), expected);
    // No block may be longer than a piece.
    QVERIFY2(longest() <= kLayoutPieceLength, qPrintable(QString::number(longest())));
    QCOMPARE(box.heldText(), expected); // and once cut
    box.selectAll();
    // copySelection must put the held text on the clipboard with LF breaks.
    box.copySelection();
    QCOMPARE(QApplication::clipboard()->text(), expected);

    // Undoing until no step is left must reach start, and redoing until none is left must reach
    // expected again.
    while (box.document()->isUndoAvailable())
        box.undo();
    QCOMPARE(box.heldText(), start);
    QVERIFY2(longest() <= kLayoutPieceLength, qPrintable(QString::number(longest())));
    while (box.document()->isRedoAvailable())
        box.redo();
    QCOMPARE(box.heldText(), expected);
    QVERIFY2(longest() <= kLayoutPieceLength, qPrintable(QString::number(longest())));
}

// QTEST_MAIN creates the QApplication the widgets need and runs the slots.
QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
