/*
 * Checks the engine-definition builder window by driving its own buttons and menu actions. Each
 * test makes a Fixture: a program folder of its own with an edata subfolder, fakes that record
 * message boxes and help calls, file dialogs that answer with the names queued in typed, and the
 * window shown. Results are read back from the bytes on disk, the boxes recorded, the two status
 * panels and the window's controls. A definition file, as these tests expect it, is a flag line
 * and then the string line, each ended by CRLF, with every character stored as one Windows-1252
 * byte.
 */
#include "builderwindow.h"
#include "enginedefinition.h"
#include "fakedialogs.h"
#include "fakes.h"
#include "messages.h"
#include "programfolder.h"
#include "widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest>

using DatTestForm::TForm1;

namespace {
// The tail of most invalid-variable warnings; the rows of load_data add it after the letter found,
// but a "#" at the very end of the string is warned about without it.
const QString z = QStringLiteral(" encountered. Ignoring it.");

// One builder window in a program folder of its own, with every outside service faked.
struct Fixture
{
    TempProgramFolder folder{false};
    RecordingMessages boxes;
    RecordingHelp helpCalls;
    FakeFileDialogs dialogs;
    // Declared last, so the window is built after the fakes and the folder exist and is destroyed
    // before them.
    TForm1 form;

    Fixture()
    {
        // The dialogs start in edata/, so it must exist before the window is used; realDialogSetUp
        // compares its canonical path, which needs a real folder.
        QDir().mkpath(folder.file(QStringLiteral("edata")));
        form.show();
    }
    QString edata(const QString &name) const { return folder.file(QStringLiteral("edata/") + name); }
    QString status(int panel) const { return form.StatusBar1->panel(panel); }
    QByteArray bytes(const QString &name) const { return folder.read(QStringLiteral("edata/") + name); }
    void put(const QString &name, const QByteArray &b) const { folder.write(QStringLiteral("edata/") + name, b); }
    void load(const QString &typed)
    {
        // The fake dialog answers its next request with this name; an empty name acts as a
        // cancelled dialog, as cancelChangesNothing shows.
        dialogs.typed = {typed};
        form.RzToolbarButton2->click();
    }
    void saveAs(const QString &typed)
    {
        dialogs.typed = {typed};
        form.RzToolbarButton1->click();
    }
};

QStringList legendTexts(const TForm1 &form)
{
    QStringList out;
    for (const QLabel *l : form.legend)
        out.append(l->text());
    return out;
}
} // namespace

class TestBuilder : public QObject
{
    Q_OBJECT
private slots:
    // The help window's title is built from this title, and exitEndsTheProgramWhileHelpIsOpen
    // looks for it.
    void initTestCase() { setApplicationTitle(QStringLiteral("Dravo1.0")); }
    void exitEndsTheProgramWhileHelpIsOpen();
    void window();
    void dialogs();
    void realDialogSetUp();
    void dialogFilters();
    void save_data();
    void save();
    void typedNameGetsExtension();
    void load_data();
    void load();
    void loadThenSaveKeepsFile_data();
    void loadThenSaveKeepsFile();
    void loadMissingFile();
    void loadFailingRead();
    void saveFailures_data();
    void saveFailures();
    void cancelChangesNothing();
    void menuAndToolbarShareCommands();
    void helpAboutExit();
};

void TestBuilder::window()
{
    Fixture f;
    TForm1 &w = f.form;
    QCOMPARE(w.windowTitle(), QStringLiteral("Sembrit Engine Definition Builder"));
    QCOMPARE(w.width(), 579);
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    // Without CustomizeWindowHint the window manager picks the buttons, a maximise button among them.
    QVERIFY(w.windowFlags() & Qt::CustomizeWindowHint);
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowSystemMenuHint);
    QCOMPARE(f.status(0), QStringLiteral("Ready"));
    QCOMPARE(f.status(1), QStringLiteral("No definition Loaded"));
    QCOMPARE(w.StatusBar1->panelCount(), 2);
    QVERIFY(!w.CheckBox1->isChecked());
    QVERIFY(w.Edit1->text().isEmpty());
    QCOMPARE(w.CheckBox1->text(), QStringLiteral("Site Uses Categories"));
    QCOMPARE(w.Label1->text(), QStringLiteral("&String:"));
    // The "&S" mnemonic of the label moves focus to Edit1 through its buddy.
    QCOMPARE(w.Label1->buddy(), w.Edit1);
    QCOMPARE(w.Label2->text(),
             QStringLiteral("Variables must be preceded by a \"#\".  Use \"##\" to insert a literal \"#\"."));
    // Tab goes from the check box straight to the edit.
    QCOMPARE(w.CheckBox1->nextInFocusChain(), w.Edit1);
    QCOMPARE(legendTexts(w),
             (QStringList{"Valid Codes", "A = Site Description", "B = Site Title", "C = Site Key Words", "D = Name",
                          "E = E-Mail Address", "F = Category", "G = Internal", "H = URL to Submit", "Usage Example",
                          "Altavista Search Engine", "http://add-url.altavista.example/cgi-bin/newurl?ad=1&q=#H",
                          "notice the #H at the end of the string this tells Sembrit to insert the URL to submit where #H is located."}));
    // Plain text, so no character of the example URL is ever read as markup.
    for (const QLabel *l : w.legend)
        QCOMPARE(l->textFormat(), Qt::PlainText);

    // Toolbar captions and hints in order; About has neither hint nor glyph.
    const QList<QToolButton *> buttons{w.RzToolbarButton2, w.RzToolbarButton1, w.RzToolbarButton3, w.RzToolbarButton4,
                                       w.RzToolbarButton5};
    QStringList captions, hints;
    for (QToolButton *b : buttons) {
        captions.append(b->text());
        hints.append(b->toolTip());
    }
    QCOMPARE(captions, (QStringList{"Load ...", "Save As ...", "Exit", "Help", "About"}));
    QCOMPARE(hints, (QStringList{"Load Definition", "Save definition as", "Exit the Engine Definition Builder",
                                 "Help With Building Engine Strings", ""}));
    QVERIFY(w.RzToolbarButton5->icon().isNull());
    QVERIFY(!w.RzToolbarButton2->icon().isNull());

    // Menus.
    QStringList menus;
    for (QAction *top : w.menuBar()->actions()) {
        menus.append(top->text());
        for (QAction *a : top->menu()->actions())
            menus.append(a->isSeparator() ? QStringLiteral("-") : QStringLiteral("  ") + a->text());
    }
    QCOMPARE(menus, (QStringList{"&Definition", "  Load ...", "  Save As ...", "-", "  E&xit", "&Help",
                                 "  Help with Engine Definition Strings", "  About"}));
    // Help is looked up in sembrit.hlp in the program folder the fixture made.
    QCOMPARE(applicationHelpFile(), f.folder.path() + QStringLiteral("sembrit.hlp"));
    QCOMPARE(w.SubmissionValues[QChar('F')], QStringLiteral("#F"));
}

void TestBuilder::dialogs()
{
    Fixture f;
    f.form.RzToolbarButton2->click();
    f.form.RzToolbarButton1->click();
    // Each click shows one dialog; the two differ only in mode and title, and share folder,
    // extension, initial name and filters.
    QCOMPARE(f.dialogs.shown.size(), 2);
    QCOMPARE(f.dialogs.shown[0].mode, FileDialogs::Mode::Open);
    QCOMPARE(f.dialogs.shown[1].mode, FileDialogs::Mode::Save);
    QCOMPARE(f.dialogs.shown[0].options.title, QStringLiteral("Open data file"));
    QCOMPARE(f.dialogs.shown[1].options.title, QStringLiteral("Save data file as"));
    for (const auto &s : f.dialogs.shown) {
        QCOMPARE(s.options.initialFolder, f.folder.path() + QStringLiteral("edata/"));
        QCOMPARE(s.options.defaultExtension, QStringLiteral("KVD"));
        QCOMPARE(s.options.initialFileName, QStringLiteral("*.KVD"));
        QCOMPARE(FileDialogs::nameFilters(s.options), (QStringList{"Orlem Data File (*.KVD)", "All files (*)"}));
    }
}

void TestBuilder::realDialogSetUp()
{
    Fixture f;
    // Real dialogs built from the window's own option objects; unique_ptr deletes each at the end
    // of the test.
    std::unique_ptr<QFileDialog> open(createFileDialog(FileDialogs::Mode::Open, f.form.DatOpen));
    std::unique_ptr<QFileDialog> save(createFileDialog(FileDialogs::Mode::Save, f.form.DatSave));
    QCOMPARE(open->windowTitle(), QStringLiteral("Open data file"));
    QCOMPARE(save->windowTitle(), QStringLiteral("Save data file as"));
    // AnyFile lets a name that does not exist reach the load, which then reports it as
    // loadMissingFile checks.
    QCOMPARE(open->fileMode(), QFileDialog::AnyFile); // a name that does not exist is accepted
    QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
    // No overwrite question: a save replaces an existing file at once.
    QVERIFY(save->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(save->defaultSuffix(), QStringLiteral("KVD"));
    QCOMPARE(QDir(open->directory()).canonicalPath(), QDir(f.edata(QString())).canonicalPath());
    QCOMPARE(open->nameFilters(), (QStringList{"Orlem Data File (*.KVD)", "All files (*)"}));
    // Without CaseSensitive the filter *.KVD also matches lower-case names.
    QVERIFY(!(open->filter() & QDir::CaseSensitive));
}

void TestBuilder::dialogFilters()
{
    // What each filter lists, matched as the dialog matches: letter case does not count.
    QTemporaryDir dir;
    // Five empty files: three carry the extension in differing letter case, one has another
    // extension and one has none.
    for (const char *name : {"a.kvd", "B.KVD", "c.Kvd", "d.txt", "noext"})
        QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    QDir d(dir.path());
    d.setFilter(QDir::Files);
    d.setNameFilters(FileDialogs::filterPatterns(QStringLiteral("*.KVD")));
    QStringList listed = d.entryList();
    listed.sort();
    QCOMPARE(listed, (QStringList{"B.KVD", "a.kvd", "c.Kvd"}));
    d.setNameFilters(FileDialogs::filterPatterns(QStringLiteral("*.*")));
    // All five are listed, so the pattern "*.*" is turned into one that also matches a name
    // without a dot.
    QCOMPARE(d.entryList().size(), 5);
}

void TestBuilder::save_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("string");
    QTest::addColumn<QByteArray>("bytes");
    // Each file is the flag line, "1" or "0", then the string as typed, each line ended by CRLF.
    QTest::newRow("ticked") << true << "https://e.example/indexnow?url=#H&key=k1" << QByteArray("1\r\nhttps://e.example/indexnow?url=#H&key=k1\r\n");
    QTest::newRow("cleared") << false << "http://e.example/add?u=#H" << QByteArray("0\r\nhttp://e.example/add?u=#H\r\n");
    QTest::newRow("empty string") << true << "" << QByteArray("1\r\n\r\n");
    // é is stored as byte E9 and € as 80, one byte per character in Windows-1252.
    QTest::newRow("non-ascii") << false << "r\u00e9sum\u00e9 \u20ac" << QByteArray("0\r\nr\xe9sum\xe9 \x80\r\n");
}

void TestBuilder::save()
{
    QFETCH(bool, ticked);
    QFETCH(QString, string);
    QFETCH(QByteArray, bytes);
    Fixture f;
    // The old file is longer than every new one, so an equal byte comparison shows the file was
    // replaced whole, not written over in place.
    f.put(QStringLiteral("old.kvd"), "0\r\nsomething longer than any new string of this table\r\n");
    f.form.CheckBox1->setChecked(ticked);
    f.form.Edit1->setText(string);
    const QString path = f.edata(QStringLiteral("old.kvd"));
    f.saveAs(path);
    QCOMPARE(f.bytes(QStringLiteral("old.kvd")), bytes); // replaced without a question
    QCOMPARE(f.boxes.texts(), QStringList{"Definition: " + path + " Saved"});
    QCOMPARE(f.boxes.boxes[0].kind, Messages::Kind::Information);
    QCOMPARE(f.status(0), QStringLiteral("Ready"));
    QCOMPARE(f.status(1), "definition saved: " + path);

    // The workbench reads the same flag and string from it.
    const EngineDefinition def = ReadEngineDefinition(path, SubmissionValueSet::ownCodes(), DefinitionReader::Workbench);
    QCOMPARE(def.UsesCategories, ticked);
    QCOMPARE(def.SubmitURL, string);
}

void TestBuilder::typedNameGetsExtension()
{
    Fixture f;
    f.form.Edit1->setText(QStringLiteral("x#H"));
    // A typed name without an extension gets the default KVD.
    f.saveAs(QStringLiteral("fresh"));
    const QString path = f.edata(QStringLiteral("fresh.KVD"));
    QCOMPARE(f.bytes(QStringLiteral("fresh.KVD")), QByteArray("0\r\nx#H\r\n"));
    QCOMPARE(f.status(1), "definition saved: " + path);
    // A name typed in another letter case finds the file that is there.
    f.load(QStringLiteral("FRESH.kvd"));
    QCOMPARE(f.status(1), "Definition loaded: " + path);
    QCOMPARE(f.form.Edit1->text(), QStringLiteral("x#H"));
    // The open dialog takes an existing file without an extension as it is.
    f.put(QStringLiteral("plain"), "1\r\nab\r\n");
    f.load(QStringLiteral("plain"));
    QCOMPARE(f.status(1), "Definition loaded: " + f.edata(QStringLiteral("plain")));
    QCOMPARE(f.form.Edit1->text(), QStringLiteral("ab"));
}

void TestBuilder::load_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("warnings");
    // These rows show how a string is read: "##" stays as written, a letter after "#" is shown in
    // upper case, and a letter that is no code is dropped with its "#" and warned about.
    QTest::newRow("a##b") << QByteArray("1\r\na##b\r\n") << true << "a##b" << QStringList();
    QTest::newRow("#h") << QByteArray("1\r\nu=#h\r\n") << true << "u=#H" << QStringList();
    QTest::newRow("###A") << QByteArray("0\r\n###A\r\n") << false << "###A" << QStringList();
    QTest::newRow("#Z") << QByteArray("1\r\na#Zb\r\n") << true << "ab" << QStringList{"Invalid variable:Z" + z};
    // The character after a "#" is taken as the variable whatever it is, so "# " drops the blank
    // too; a "#" with nothing after it is dropped and warned about without the tail.
    QTest::newRow("# x") << QByteArray("1\r\n# x\r\n") << true << "x" << QStringList{"Invalid variable: " + z};
    QTest::newRow("x#") << QByteArray("1\r\nx#\r\n") << true << "x" << QStringList{"Invalid variable:"};
    QTest::newRow("x##") << QByteArray("1\r\nx##\r\n") << true << "x##" << QStringList();
    // Only a first line of exactly "1" ticks the box; a blank on either side, or any other word,
    // clears it.
    QTest::newRow("flag 0") << QByteArray("0\r\nab\r\n") << false << "ab" << QStringList();
    QTest::newRow("flag blank 1") << QByteArray(" 1\r\nab\r\n") << false << "ab" << QStringList();
    QTest::newRow("flag 1 blank") << QByteArray("1 \r\nab\r\n") << false << "ab" << QStringList();
    QTest::newRow("flag yes") << QByteArray("yes\r\nab\r\n") << false << "ab" << QStringList();
    // An empty first line leaves the string empty, and a file broken only by LF is read as one
    // line, so the box stays clear and the string empty; character 26 ends the string, and lines
    // after the second are ignored.
    QTest::newRow("empty line 1") << QByteArray("\r\nab#H\r\n") << false << "" << QStringList();
    QTest::newRow("one line") << QByteArray("1\r\n") << true << "" << QStringList();
    QTest::newRow("LF only") << QByteArray("1\nab\n") << false << "" << QStringList();
    QTest::newRow("ctrl-z") << QByteArray("1\r\nab\x1a" "cd\r\n") << true << "ab" << QStringList();
    QTest::newRow("further lines") << QByteArray("1\r\nab\r\ncd\r\n") << true << "ab" << QStringList();
}

void TestBuilder::load()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, ticked);
    QFETCH(QString, shown);
    QFETCH(QStringList, warnings);
    Fixture f;
    f.put(QStringLiteral("def.kvd"), file);
    // What the window held before must not leak into what it shows.
    f.form.CheckBox1->setChecked(!ticked);
    f.form.Edit1->setText(QStringLiteral("before"));
    f.load(QStringLiteral("def.kvd"));
    QCOMPARE(f.form.CheckBox1->isChecked(), ticked);
    QCOMPARE(f.form.Edit1->text(), shown);
    QCOMPARE(f.boxes.texts(), warnings);
    QCOMPARE(f.status(0), QStringLiteral("Ready"));
    // The status names the full path in edata, not the name as typed.
    QCOMPARE(f.status(1), "Definition loaded: " + f.edata(QStringLiteral("def.kvd")));
}

void TestBuilder::loadThenSaveKeepsFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("indexnow") << QByteArray("1\r\nhttps://e.example/indexnow?url=#H&key=abc\r\n");
    QTest::newRow("literal #") << QByteArray("0\r\nhttp://e.example/a##b?t=###B&x=##\r\n");
    QTest::newRow("all codes") << QByteArray("1\r\n#A#B#C#D#E#F#G#H\r\n");
    QTest::newRow("windows-1252") << QByteArray("0\r\ncaf\xe9 \x80 #H\r\n");
    QTest::newRow("blanks kept") << QByteArray("1\r\n  a b  \r\n");
    // Longer than a one-line box holds unless told otherwise: nothing may be cut.
    QTest::newRow("40,000 characters") << QByteArray("1\r\nhttp://e.example/?q=#H&p=" + QByteArray(39974, 'x') + "\r\n");
}

// Loading and then saving under the same name must give back the file byte for byte: blanks,
// literal "#", Windows-1252 bytes and a line past 32,767 characters all survive.
void TestBuilder::loadThenSaveKeepsFile()
{
    QFETCH(QByteArray, file);
    Fixture f;
    f.put(QStringLiteral("def.kvd"), file);
    f.load(QStringLiteral("def.kvd"));
    f.saveAs(QStringLiteral("def.kvd"));
    QCOMPARE(f.bytes(QStringLiteral("def.kvd")), file);
    QCOMPARE(f.boxes.texts(), QStringList{"Definition: " + f.edata(QStringLiteral("def.kvd")) + " Saved"});
}

void TestBuilder::loadMissingFile()
{
    Fixture f;
    f.form.CheckBox1->setChecked(true);
    f.form.Edit1->setText(QStringLiteral("kept"));
    f.load(QStringLiteral("missing.kvd"));
    const QString path = f.edata(QStringLiteral("missing.kvd"));
    // A missing file gives two boxes, a plain error naming the path and an application error that
    // also holds it, and the window keeps what it showed.
    QCOMPARE(f.boxes.boxes.size(), 2);
    QCOMPARE(f.boxes.boxes[0].kind, Messages::Kind::Error);
    QCOMPARE(f.boxes.boxes[0].text, "Error reading " + path);
    QCOMPARE(f.boxes.boxes[1].kind, Messages::Kind::ApplicationError);
    QVERIFY2(f.boxes.boxes[1].text.contains(path), qPrintable(f.boxes.boxes[1].text));
    QVERIFY(f.form.CheckBox1->isChecked());
    QCOMPARE(f.form.Edit1->text(), QStringLiteral("kept"));
    // Both panels still show the loading text.
    QCOMPARE(f.status(0), QStringLiteral("Loading..."));
    QCOMPARE(f.status(1), QStringLiteral("Loading Definition"));
}

void TestBuilder::loadFailingRead()
{
    // A file that opens and then fails to read: this process's memory at offset 0.
    const QString path = QStringLiteral("/proc/self/mem");
    // The probe checks both that the file opens and that its first read fails; where either does
    // not hold, the test is skipped.
    QFile probe(path);
    char c;
    if (!probe.open(QIODevice::ReadOnly) || probe.read(&c, 1) >= 0)
        QSKIP("no file here that opens and then fails to read");
    probe.close();
    Fixture f;
    f.form.Edit1->setText(QStringLiteral("kept"));
    f.load(path);
    // A failed read gives only the one box, unlike a file that does not open.
    QCOMPARE(f.boxes.texts(), QStringList{"Error reading " + path});
    QCOMPARE(f.form.Edit1->text(), QStringLiteral("kept"));
    QVERIFY(!f.status(1).startsWith(QStringLiteral("Definition loaded")));
}

void TestBuilder::saveFailures_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("string");
    QTest::addColumn<QString>("firstBox");
    QTest::addColumn<QString>("reason");
    // The first box names the path and then the system's reason (a failed write), or the
    // reason alone (a refusal); %1 is the path.
    QTest::newRow("no such folder") << "nofolder/x.kvd" << "a#H" << "Error writing to %1" << "No such file or directory";
    QTest::newRow("target is a folder") << "sub.kvd" << "a#H" << "Error writing to %1" << "Is a directory";
    QTest::newRow("parent is a file") << "def.kvd/x.kvd" << "a#H" << "Error writing to %1" << "Not a directory";
    // A line break or character 26 would break the two-line format the load rows read, and U+4E2D
    // has no Windows-1252 byte.
    QTest::newRow("line break") << "def.kvd" << "a\nb" << "" << "line break";
    QTest::newRow("ctrl-z") << "def.kvd" << "a\x1a" "b" << "" << "character 26";
    QTest::newRow("not windows-1252") << "def.kvd" << "a\u4e2d" << "" << "U+4E2D";
}

void TestBuilder::saveFailures()
{
    QFETCH(QString, target);
    QFETCH(QString, string);
    QFETCH(QString, firstBox);
    QFETCH(QString, reason);
    Fixture f;
    const QByteArray old("1\r\nold\r\n");
    f.put(QStringLiteral("def.kvd"), old);
    // The folder for the "target is a folder" row is made in every row.
    QDir().mkpath(f.edata(QStringLiteral("sub.kvd")));
    f.form.Edit1->setText(string);
    // The edit holds the string as given, line break and character 26 included, so the refusal
    // comes from saving and not from the box.
    QCOMPARE(f.form.Edit1->text(), string);
    f.form.Edit1->setText(string);
    f.saveAs(target);
    const QString path = f.edata(target);
    // Every failure gives two error boxes: the reason first, then the Not Saved notice.
    QCOMPARE(f.boxes.boxes.size(), 2);
    QCOMPARE(f.boxes.boxes[0].kind, Messages::Kind::Error);
    const QString shown = f.boxes.boxes[0].text;
    if (!firstBox.isEmpty())
        QVERIFY2(shown.startsWith(firstBox.arg(path) + "\r\n"), qPrintable(shown));
    QVERIFY2(shown.contains(reason), qPrintable(shown));
    QCOMPARE(f.boxes.boxes[1].kind, Messages::Kind::Error);
    QCOMPARE(f.boxes.boxes[1].text, "Definition: " + path + " Not Saved");
    QCOMPARE(f.status(0), QStringLiteral("Saving..."));
    QCOMPARE(f.status(1), QStringLiteral("Saving Definition"));
    // The old file, the folder and the file list stay as they were: nothing half written is left
    // in edata.
    QCOMPARE(f.bytes(QStringLiteral("def.kvd")), old);
    QVERIFY(QFileInfo(f.edata(QStringLiteral("sub.kvd"))).isDir());
    QCOMPARE(QDir(f.edata(QString())).entryList(QDir::Files), QStringList{"def.kvd"});
}

void TestBuilder::cancelChangesNothing()
{
    Fixture f;
    f.put(QStringLiteral("def.kvd"), "1\r\nold\r\n");
    f.form.Edit1->setText(QStringLiteral("typed"));
    // Both dialogs answer with an empty name: nothing is loaded or saved, no box appears and both
    // status panels keep their starting text.
    f.load(QString());
    f.saveAs(QString());
    QCOMPARE(f.dialogs.shown.size(), 2);
    QVERIFY(f.boxes.boxes.isEmpty());
    QCOMPARE(f.form.Edit1->text(), QStringLiteral("typed"));
    QCOMPARE(f.status(0), QStringLiteral("Ready"));
    QCOMPARE(f.status(1), QStringLiteral("No definition Loaded"));
    QCOMPARE(f.bytes(QStringLiteral("def.kvd")), QByteArray("1\r\nold\r\n"));
    QCOMPARE(QDir(f.edata(QString())).entryList(QDir::Files), QStringList{"def.kvd"});
}

void TestBuilder::menuAndToolbarShareCommands()
{
    Fixture f;
    f.put(QStringLiteral("def.kvd"), "1\r\n#H\r\n");
    f.dialogs.typed = {QStringLiteral("def.kvd")};
    // The menu actions run the same commands as the toolbar buttons.
    f.form.Load1->trigger();
    QCOMPARE(f.form.Edit1->text(), QStringLiteral("#H"));
    QVERIFY(f.form.CheckBox1->isChecked());
    f.form.CheckBox1->setChecked(false);
    f.dialogs.typed = {QStringLiteral("out")};
    f.form.SaveAs1->trigger();
    // The cleared box is saved as "0", and "out" gets the KVD extension.
    QCOMPARE(f.bytes(QStringLiteral("out.KVD")), QByteArray("0\r\n#H\r\n"));
    f.form.HelpwithEngineDefinitionStrings1->trigger();
    f.form.About1->trigger();
    // Help records one call and shows no box.
    QCOMPARE(f.helpCalls.shown.size(), 1);
    QCOMPARE(f.boxes.boxes.size(), 2); // Saved, About
}

void TestBuilder::helpAboutExit()
{
    Fixture f;
    f.form.RzToolbarButton4->click();
    // Help opens the program folder's help file at 701.
    QCOMPARE(f.helpCalls.shown, (QList<QPair<QString, int>>{{f.folder.path() + QStringLiteral("sembrit.hlp"), 701}}));
    f.form.RzToolbarButton5->click();
    QCOMPARE(f.boxes.boxes.size(), 1);
    QCOMPARE(f.boxes.boxes[0].kind, Messages::Kind::Information);
    // The About box is an information box with no text.
    QCOMPARE(f.boxes.boxes[0].text, QString());
    QVERIFY(f.form.isVisible());
    f.form.Exit1->trigger();
    QVERIFY(!f.form.isVisible());
    QVERIFY(f.boxes.boxes.size() == 1); // no question on the way out
}

void TestBuilder::exitEndsTheProgramWhileHelpIsOpen()
{
    // No help recorder and no file dialogs are made here, so the Help button opens a real help
    // window.
    TempProgramFolder folder;
    RecordingMessages boxes;
    TForm1 form;
    form.show();
    form.RzToolbarButton4->click();
    QPointer<QWidget> help;
    // The help window is found among the top-level widgets by its title, which comes from the
    // application title set in initTestCase.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &form && w->isVisible() && w->windowTitle() == "Dravo1.0 Help")
            help = w;
    QVERIFY(help);
    // Exit is clicked once exec below runs the event loop; exec must return 0, meaning that Exit
    // ended the program while help was open.
    QTimer::singleShot(0, &form, [&] { form.RzToolbarButton3->click(); });
    // With the help window holding the program, only this would end the loop.
    QTimer stuck;
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    // After 5000 ms the loop is ended with 1, so the test fails instead of hanging.
    stuck.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    // QPointer turns null once the help window is deleted, so Exit closed it too.
    QVERIFY(help.isNull());
    QVERIFY(boxes.boxes.isEmpty());
}

// QTEST_MAIN creates the application and runs the private slots in the order declared,
// exitEndsTheProgramWhileHelpIsOpen first.
QTEST_MAIN(TestBuilder)
#include "tst_builder.moc"
