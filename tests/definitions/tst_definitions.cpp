/*
 * Tests the reading, writing and path building of two-line engine definition files. The first line
 * is a flag and the second a submit string. Each read case writes raw bytes to a temporary file
 * and passes them to ReadEngineDefinition with either the Workbench or the Builder reader. It then
 * compares the resulting flag and string, any EDefinitionError, and the message boxes collected by
 * RecordingMessages. The writer cases check the exact bytes written, the refused strings, and that
 * a failed write leaves the old file in place. A round-trip case ties the writer back to both
 * readers, and the last cases check the names accepted by engineDefinitionPath.
 */
#include "enginedefinition.h"
#include "error.h"
#include "fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

// Needed so DefinitionReader can be a QTest data column and be fetched with QFETCH in read().
Q_DECLARE_METATYPE(DefinitionReader)

namespace {
// The workbench's values for a test site; B holds a "#" and F an "&" to show values go in as
// they are.
SubmissionValueSet siteValues()
{
    // There is no entry for G, so "#G" expands to nothing (see the "#G adds nothing" and "all
    // codes" rows, where "g=" stays empty).
    SubmissionValueSet s;
    s[QChar('A')] = QStringLiteral("A site about owls");
    s[QChar('B')] = QStringLiteral("Owls #1");
    s[QChar('C')] = QStringLiteral("owls, birds");
    s[QChar('D')] = QStringLiteral("Jo Doe");
    s[QChar('E')] = QStringLiteral("jo@example.com");
    s[QChar('F')] = QStringLiteral("Arts & Crafts");
    s[QChar('H')] = QStringLiteral("http://owls.example/index.htm");
    return s;
}

// Any open failure or short write stops the whole test run through qFatal. The default name
// "e.kvd" is the one writerRefuses expects to find alone in the folder.
QString writeBytes(const QTemporaryDir &dir, const QByteArray &bytes, const QString &name = QStringLiteral("e.kvd"))
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write test file");
    return path;
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // An unreadable file yields "<missing>" rather than an empty array, so it can never match
    // expected contents such as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Lets writes in this process fail past a few bytes, as a full disk would.
struct FileSizeLimit
{
    // Holds the limit in force before construction, which the destructor puts back.
    rlimit old{};
    explicit FileSizeLimit(rlim_t bytes)
    {
        // With SIGXFSZ ignored, a write past the limit fails with an error ("File too large")
        // instead of killing the test process.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit lim = old;
        // Only the soft limit is lowered; the hard limit stays as it was.
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};
} // namespace

// QTest runs these slots in declaration order, and each *_data slot supplies the rows for the slot
// of the same name.
class TestDefinitions : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void missingFile();
    void failingRead();
    void writerBytes_data();
    void writerBytes();
    void writerRefuses_data();
    void writerRefuses();
    void failedWriteKeepsOldFile();
    void writtenFileReadsBack();
    void definitionPath_data();
    void definitionPath();
};

void TestDefinitions::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<DefinitionReader>("reader");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<bool>("raises");

    const auto W = DefinitionReader::Workbench;
    const auto B = DefinitionReader::Builder;
    // Suffix of every "Invalid variable" warning except the one for character 0.
    const QString z = QStringLiteral(" encountered. Ignoring it.");

    // The flag line: exactly "1", no trimming, no case games.
    QTest::newRow("flag 1") << QByteArray("1\r\nx#Hy\r\n") << W << true << "xhttp://owls.example/index.htmy" << QStringList() << false;
    // Any first line other than exactly "1" leaves UsesCategories false, as the next rows show.
    QTest::newRow("flag 0") << QByteArray("0\r\nab\r\n") << W << false << "ab" << QStringList() << false;
    QTest::newRow("flag blank 1") << QByteArray(" 1\r\nab\r\n") << W << false << "ab" << QStringList() << false;
    QTest::newRow("flag 1 blank") << QByteArray("1 \r\nab\r\n") << W << false << "ab" << QStringList() << false;
    QTest::newRow("flag yes") << QByteArray("yes\r\nab\r\n") << W << false << "ab" << QStringList() << false;
    QTest::newRow("flag 11") << QByteArray("11\r\nab\r\n") << W << false << "ab" << QStringList() << false;
    QTest::newRow("flag empty: no expansion") << QByteArray("\r\n#Aab\r\n") << W << false << "" << QStringList() << false;

    // File shapes.
    QTest::newRow("empty file") << QByteArray() << W << false << "" << QStringList() << false;
    // A file with only the flag line still reads without error, with an empty string.
    QTest::newRow("one line") << QByteArray("1\r\n") << W << true << "" << QStringList() << false;
    QTest::newRow("one line, no end") << QByteArray("1") << W << true << "" << QStringList() << false;
    QTest::newRow("LF only is one line") << QByteArray("1\nhttp://e.example/?u=#H\n") << W << false << "" << QStringList() << false;
    // A CR ends a line, and an LF right after it is skipped.
    QTest::newRow("CR alone ends a line") << QByteArray("1\rab") << W << true << "ab" << QStringList() << false;
    // An LF not preceded by CR stays inside the string.
    QTest::newRow("LF inside line 2 kept") << QByteArray("1\r\na\nb\r\n") << W << true << "a\nb" << QStringList() << false;
    QTest::newRow("empty line 2") << QByteArray("1\r\r\nab\r\n") << W << true << "" << QStringList() << false;
    // Character 26 stops the read, so "cd" is never seen.
    QTest::newRow("ctrl-z ends line 2") << QByteArray("1\r\nab\x1a" "cd\r\n") << W << true << "ab" << QStringList() << false;
    QTest::newRow("ctrl-z before line 2") << QByteArray("1\x1a\r\nab\r\n") << W << true << "" << QStringList() << false;
    QTest::newRow("third line ignored") << QByteArray("1\r\nab\r\n#Zc\r\n") << W << true << "ab" << QStringList() << false;
    QTest::newRow("byte order mark is text") << QByteArray("\xef\xbb\xbf" "1\r\nab\r\n") << W << false << "ab" << QStringList() << false;
    // Bytes are decoded as windows-1252, with 0xE9 and 0x80 giving the two characters expected.
    QTest::newRow("windows-1252") << QByteArray("1\r\ncaf\xe9 \x80\r\n") << W << true << "caf\u00e9 \u20ac" << QStringList() << false;

    // Expansion in the workbench.
    QTest::newRow("all codes") << QByteArray("1\r\nhttp://e.example/add?u=#H&e=#E&n=#D&t=#B&d=#A&k=#C&c=#F&g=#G\r\n") << W << true
                               << "http://e.example/add?u=http://owls.example/index.htm&e=jo@example.com&n=Jo Doe&t=Owls #1"
                                  "&d=A site about owls&k=owls, birds&c=Arts & Crafts&g="
                               << QStringList() << false;
    // "##" stands for one literal "#".
    QTest::newRow("## between letters") << QByteArray("1\r\na##b\r\n") << W << true << "a#b" << QStringList() << false;
    // The first two "#" give a literal "#", and the third starts the code A.
    QTest::newRow("### then A") << QByteArray("1\r\n###A\r\n") << W << true << "#A site about owls" << QStringList() << false;
    // Code letters are upper-cased before lookup.
    QTest::newRow("lower case") << QByteArray("1\r\n#a|#h\r\n") << W << true << "A site about owls|http://owls.example/index.htm"
                                << QStringList() << false;
    // An unknown code gives one warning box and drops both "#" and the letter; reading then
    // carries on.
    QTest::newRow("#Z") << QByteArray("1\r\nx#Zy#A\r\n") << W << true << "xyA site about owls"
                        << QStringList{"Invalid variable:Z" + z} << false;
    QTest::newRow("#z upper-cased") << QByteArray("1\r\n#z\r\n") << W << true << "" << QStringList{"Invalid variable:Z" + z} << false;
    QTest::newRow("#1") << QByteArray("1\r\n#1x\r\n") << W << true << "x" << QStringList{"Invalid variable:1" + z} << false;
    QTest::newRow("# blank") << QByteArray("1\r\n# x\r\n") << W << true << "x" << QStringList{"Invalid variable: " + z} << false;
    // Only letters a to z are upper-cased, so the warning keeps "é" as written.
    QTest::newRow("#e-acute not upper-cased") << QByteArray("1\r\n#\xe9") << W << true << ""
                                              << QStringList{QStringLiteral("Invalid variable:\u00e9") + z} << false;
    // The explicit length 7 keeps the NUL byte. Here the warning has no suffix, and "b" after it
    // is still copied.
    QTest::newRow("# then character 0") << QByteArray("1\r\na#\0b", 7) << W << true << "ab" << QStringList{"Invalid variable:"} << false;
    // Each invalid code gets its own box, in the order met.
    QTest::newRow("three invalid, one box each") << QByteArray("1\r\n#Z#1# \r\n") << W << true << ""
                                                 << QStringList{"Invalid variable:Z" + z, "Invalid variable:1" + z, "Invalid variable: " + z}
                                                 << false;
    QTest::newRow("#G adds nothing") << QByteArray("1\r\na#Gb\r\n") << W << true << "ab" << QStringList() << false;
    QTest::newRow("trailing ##") << QByteArray("1\r\nx##\r\n") << W << true << "x#" << QStringList() << false;
    // A single "#" at the very end raises EDefinitionError in the workbench.
    QTest::newRow("lone # raises") << QByteArray("1\r\nx#\r\n") << W << true << "" << QStringList() << true;
    // Warnings shown before the raise are still recorded.
    QTest::newRow("lone # after warning") << QByteArray("1\r\n#Zx#\r\n") << W << true << "" << QStringList{"Invalid variable:Z" + z} << true;

    // The builder: codes stay codes, literals stay written as literals.
    QTest::newRow("builder a##b") << QByteArray("1\r\na##b\r\n") << B << true << "a##b" << QStringList() << false;
    // A lower-case code comes back as its upper-case code.
    QTest::newRow("builder #h") << QByteArray("0\r\n#h\r\n") << B << false << "#H" << QStringList() << false;
    QTest::newRow("builder ###A") << QByteArray("1\r\n###A\r\n") << B << true << "###A" << QStringList() << false;
    QTest::newRow("builder #Z") << QByteArray("1\r\n#Z\r\n") << B << true << "" << QStringList{"Invalid variable:Z" + z} << false;
    QTest::newRow("builder # x") << QByteArray("1\r\n# x\r\n") << B << true << "x" << QStringList{"Invalid variable: " + z} << false;
    // The builder does not raise on a trailing "#"; it warns with the bare text and keeps "x".
    QTest::newRow("builder lone #") << QByteArray("1\r\nx#\r\n") << B << true << "x" << QStringList{"Invalid variable:"} << false;
    QTest::newRow("builder x##") << QByteArray("1\r\nx##\r\n") << B << true << "x##" << QStringList() << false;
    QTest::newRow("builder flag empty") << QByteArray("\r\n#H\r\n") << B << false << "" << QStringList() << false;
}

void TestDefinitions::read()
{
    QFETCH(QByteArray, file);
    QFETCH(DefinitionReader, reader);
    QFETCH(bool, flag);
    QFETCH(QString, result);
    QFETCH(QStringList, warnings);
    QFETCH(bool, raises);

    QTemporaryDir dir;
    const QString path = writeBytes(dir, file);
    RecordingMessages boxes;
    // The builder reads against SubmissionValueSet::ownCodes(), the workbench against the site's
    // values.
    const SubmissionValueSet values = reader == DefinitionReader::Builder ? SubmissionValueSet::ownCodes() : siteValues();
    EngineDefinition def;
    bool raised = false;
    try {
        def = ReadEngineDefinition(path, values, reader);
    } catch (const EDefinitionError &) {
        raised = true;
    }
    QCOMPARE(raised, raises);
    QCOMPARE(boxes.texts(), warnings);
    // Every box a read shows must be a warning, never an error.
    for (const auto &b : boxes.boxes)
        QCOMPARE(b.kind, Messages::Kind::Warning);
    // After a raise, def keeps its default state, so its fields are only checked when the read
    // succeeded.
    if (!raises) {
        QCOMPARE(def.UsesCategories, flag);
        QCOMPARE(def.SubmitURL, result);
        QVERIFY(!def.ReadFailed);
    }
}

void TestDefinitions::missingFile()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Nowhere.kvd"));
    const QString good = writeBytes(dir, "1\r\n#H\r\n");
    RecordingMessages boxes;

    // The workbench: an empty definition, nothing reported, and the next read works.
    EngineDefinition def = ReadEngineDefinition(missing, siteValues(), DefinitionReader::Workbench);
    QVERIFY(!def.UsesCategories);
    QVERIFY(def.SubmitURL.isEmpty());
    QVERIFY(boxes.boxes.isEmpty());
    // A failed read leaves nothing behind that spoils the next one.
    def = ReadEngineDefinition(good, siteValues(), DefinitionReader::Workbench);
    QCOMPARE(def.SubmitURL, QStringLiteral("http://owls.example/index.htm"));

    // The builder: an error box naming the file, then an error.
    try {
        // The builder shows an error box and then throws EFileError with the path in its message.
        ReadEngineDefinition(missing, SubmissionValueSet::ownCodes(), DefinitionReader::Builder);
        QFAIL("no error");
    } catch (const EFileError &e) {
        QVERIFY2(e.message().contains(missing), qPrintable(e.message()));
    }
    QCOMPARE(boxes.texts(), QStringList{"Error reading " + missing});
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);

    // The file is found whatever the letter case and slashes the caller writes.
    def = ReadEngineDefinition(dir.path() + QStringLiteral("\\E.KVD"), siteValues());
    QCOMPARE(def.SubmitURL, QStringLiteral("http://owls.example/index.htm"));

    // A missing file asked for with "\\" is named with "/" throughout.
    boxes.boxes.clear();
    QVERIFY_THROWS_EXCEPTION(EFileError, ReadEngineDefinition(dir.path() + QStringLiteral("\\edata\\Gone.kvd"),
                                                              SubmissionValueSet::ownCodes(), DefinitionReader::Builder));
    // Each "\\" in the asked-for path appears as "/" in the message.
    QCOMPARE(boxes.texts(), QStringList{"Error reading " + dir.path() + "/edata/Gone.kvd"});
}

void TestDefinitions::failingRead()
{
    // A file that opens but cannot be read: reading this process's memory at offset 0 fails.
    const QString path = QStringLiteral("/proc/self/mem");
    QFile probe(path);
    char c;
    // The test is skipped unless the file opens and its first one-byte read returns a negative
    // result.
    if (!probe.open(QIODevice::ReadOnly) || probe.read(&c, 1) >= 0)
        QSKIP("no file here that opens and then fails to read");
    probe.close();

    RecordingMessages boxes;
    // The workbench returns an empty definition with ReadFailed false and shows no box.
    EngineDefinition def = ReadEngineDefinition(path, siteValues(), DefinitionReader::Workbench);
    QVERIFY(!def.UsesCategories && def.SubmitURL.isEmpty() && !def.ReadFailed);
    QVERIFY(boxes.boxes.isEmpty());

    // The builder does not throw here, unlike for a missing file; it sets ReadFailed and shows one
    // error box naming the path.
    def = ReadEngineDefinition(path, SubmissionValueSet::ownCodes(), DefinitionReader::Builder);
    QVERIFY(def.ReadFailed);
    QVERIFY(!def.UsesCategories && def.SubmitURL.isEmpty());
    QCOMPARE(boxes.texts(), QStringList{"Error reading " + path});
}

void TestDefinitions::writerBytes_data()
{
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QString>("string");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ticked") << true << "http://e.example/add?u=#H&c=#F" << QByteArray("1\r\nhttp://e.example/add?u=#H&c=#F\r\n");
    QTest::newRow("cleared") << false << "a b" << QByteArray("0\r\na b\r\n");
    QTest::newRow("empty string") << true << "" << QByteArray("1\r\n\r\n");
    QTest::newRow("non-ascii") << false << "caf\u00e9 \u20ac" << QByteArray("0\r\ncaf\xe9 \x80\r\n");
}

void TestDefinitions::writerBytes()
{
    QFETCH(bool, flag);
    QFETCH(QString, string);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    // The old contents are longer than any new ones, so a matching result also shows the file is
    // truncated.
    const QString path = writeBytes(dir, "old contents that are longer than the new ones\r\n\r\n\r\n");
    RecordingMessages boxes;
    // The file gets "1" or "0", CRLF, the string in windows-1252, and CRLF.
    WriteEngineDefinition(path, flag, string);
    QCOMPARE(readBytes(path), bytes);
    QVERIFY(boxes.boxes.isEmpty());
}

void TestDefinitions::writerRefuses_data()
{
    QTest::addColumn<QString>("string");
    QTest::addColumn<QString>("reason");
    // Each row holds a string the writer must refuse and a word the error box must contain.
    QTest::newRow("CR") << "a\rb" << "line break";
    QTest::newRow("LF") << "a\nb" << "line break";
    QTest::newRow("ctrl-z") << "a\x1a" "b" << "character 26";
    // This character has no windows-1252 byte, so the box names its code point.
    QTest::newRow("not windows-1252") << "a\u4e2d" << "U+4E2D";
}

void TestDefinitions::writerRefuses()
{
    QFETCH(QString, string);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QByteArray old("1\r\nold\r\n");
    const QString path = writeBytes(dir, old);
    RecordingMessages boxes;
    QVERIFY_THROWS_EXCEPTION(Exception, WriteEngineDefinition(path, true, string));
    // The refusal happens before the existing file is touched.
    QCOMPARE(readBytes(path), old);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
    QVERIFY2(boxes.boxes[0].text.contains(reason), qPrintable(boxes.boxes[0].text));
    // Nothing else lies in the folder: no temporary file was left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"e.kvd"});
}

void TestDefinitions::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QByteArray old("0\r\nold\r\n");
    const QString path = writeBytes(dir, old);
    RecordingMessages boxes;
    bool raised = false;
    {
        // The 16-byte limit is far below the 200-character string, so the write fails part way.
        FileSizeLimit full(16); // the disk fills up part way through the write
        try {
            WriteEngineDefinition(path, true, QString(200, QLatin1Char('x')));
        } catch (const EFileError &) {
            raised = true;
        }
    }
    // The block has closed, so the limit is lifted before the file is read back.
    QVERIFY(raised);
    // The old file survives a write that failed part way.
    QCOMPARE(readBytes(path), old);
    QCOMPARE(boxes.texts().size(), 1);
    // The system's reason follows the path.
    QVERIFY2(boxes.texts()[0].startsWith("Error writing to " + path + "\r\n"), qPrintable(boxes.texts()[0]));
    QVERIFY2(boxes.texts()[0].contains("File too large"), qPrintable(boxes.texts()[0]));

    boxes.clear();
    // The parent folder does not exist, so the write cannot even start.
    const QString noFolder = dir.filePath(QStringLiteral("missing/e.kvd"));
    QVERIFY_THROWS_EXCEPTION(EFileError, WriteEngineDefinition(noFolder, true, QStringLiteral("x")));
    QCOMPARE(boxes.texts().size(), 1);
    QVERIFY2(boxes.texts()[0].startsWith("Error writing to " + noFolder + "\r\n"), qPrintable(boxes.texts()[0]));
    QVERIFY2(boxes.texts()[0].contains("No such file or directory"), qPrintable(boxes.texts()[0]));
}

void TestDefinitions::writtenFileReadsBack()
{
    // What the builder writes, the workbench reads to the same flag and string.
    QTemporaryDir dir;
    // The file does not exist yet, so the writer must create it.
    const QString path = dir.filePath(QStringLiteral("x.kvd"));
    RecordingMessages boxes;
    // Holds a code, a non-ASCII letter and a blank to show that all three survive.
    const QString s = QStringLiteral("https://e.example/indexnow?url=#H&key=caf\u00e9 x");
    WriteEngineDefinition(path, true, s);
    // With ownCodes, the workbench gives "#H" back as "#H", so the string matches what was
    // written.
    EngineDefinition def = ReadEngineDefinition(path, SubmissionValueSet::ownCodes(), DefinitionReader::Workbench);
    QVERIFY(def.UsesCategories);
    QCOMPARE(def.SubmitURL, s);
    WriteEngineDefinition(path, false, s);
    // Clearing the flag is written as "0" and read back as false.
    QVERIFY(!ReadEngineDefinition(path, SubmissionValueSet::ownCodes()).UsesCategories);
    // A literal "#" survives the builder's load and save.
    WriteEngineDefinition(path, true, QStringLiteral("a##b#H"));
    const QByteArray before = readBytes(path);
    def = ReadEngineDefinition(path, SubmissionValueSet::ownCodes(), DefinitionReader::Builder);
    // Saving what the builder loaded must give the same bytes.
    WriteEngineDefinition(path, def.UsesCategories, def.SubmitURL);
    QCOMPARE(readBytes(path), before);
    QVERIFY(boxes.boxes.isEmpty());
}

void TestDefinitions::definitionPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    // Accepted names are kept exactly, including blanks, case and inner dots.
    QTest::newRow("plain") << "Bing" << true;
    QTest::newRow("blanks and case kept") << " Open Directory " << true;
    QTest::newRow("dots inside") << "a.b" << true;
    // Empty names, dot names, path separators, a colon and a tab are all refused with an
    // Exception.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "../x" << false;
    QTest::newRow("backslash") << "..\\x" << false;
    QTest::newRow("colon") << "c:x" << false;
    QTest::newRow("tab") << "a\tb" << false;
}

void TestDefinitions::definitionPath()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    if (safe) {
        // The result is the base path, then "edata/", the name, and ".kvd".
        QCOMPARE(engineDefinitionPath(QStringLiteral("/opt/s/"), name), "/opt/s/edata/" + name + ".kvd");
    } else {
        QVERIFY_THROWS_EXCEPTION(Exception, engineDefinitionPath(QStringLiteral("/opt/s/"), name));
    }
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(TestDefinitions)
#include "tst_definitions.moc"
