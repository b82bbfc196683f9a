// Editing in the two list windows as a user meets it: cells keep their exact text unless
// typed into, the grid's keys work from its cell editor, and the saver refuses what the
// loader would refuse.
#include "gridwidgets.h"
#include "listbuilder.h"
#include "listeditor.h"
#include "linkswindow.h"
#include "fakedialogs.h"
#include "listfixture.h"
#include "printing.h"
#include "textedit.h"
#include "widgets.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleOptionViewItem>
#include <QTextBlock>
#include <QTest>
#include <QTimer>
#include <QtTest>
#include <memory>

using Kind = Messages::Kind;

namespace {
enum class Window { Builder, Editor };
} // namespace
Q_DECLARE_METATYPE(Window)
namespace {

// One of the two list windows, shown, with a list of the given rows open in it.
struct ListWindow
{
    RecordingMessages messages;
    RecordingHelp help;
    RecordingShell browser;
    FakeFileDialogs dialogs;
    TempProgramFolder folder;
    std::unique_ptr<ModalWindow> window;
    TAdvStringGrid *grid = nullptr;
    Window kind;
    QString listName;

    ListWindow(Window which, const QByteArray &list) : kind(which)
    {
        ManualListFile.clear();
        EditedListFile.clear();
        if (kind == Window::Builder) {
            listName = "engines/links.txt";
            folder.write(listName, list);
            auto *w = new Telistbld;
            window.reset(w);
            grid = w->grid1;
            window->show();
            w->SpeedButton1Click();
        } else {
            listName = "engines/mine.txt";
            folder.write(listName, list);
            auto *w = new Telistbld3;
            window.reset(w);
            grid = w->grid1;
            window->show();
            dialogs.typed.append("mine.txt");
            w->SpeedButton1Click();
        }
        messages.clear();
    }
    ~ListWindow()
    {
        ManualListFile.clear();
        EditedListFile.clear();
    }
    void save()
    {
        if (kind == Window::Builder)
            static_cast<Telistbld *>(window.get())->SpeedButton2->click();
        else
            static_cast<Telistbld3 *>(window.get())->SpeedButton2->click();
    }
    QPoint cellCentre(int row, int col) const { return grid->visualRect(grid->model()->index(row, col)).center(); }
    // A click on a cell, then its editor open. In the list editor a click on the selected cell
    // opens it once the double-click time has passed (and F2 is refused until then), unless
    // the click closed its editor; on any other cell F2 opens it, as the user's would.
    [[nodiscard]] bool clickIntoCell(int row, int col)
    {
        const QModelIndex index = grid->model()->index(row, col);
        const bool opensItself = grid->selectionModel()->isSelected(index) && !grid->indexWidget(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(row, col));
        if (kind == Window::Editor && !opensItself)
            QTest::keyClick(grid, Qt::Key_F2);
        return QTest::qWaitFor([this] { return openEditor() != nullptr; });
    }
    QWidget *openEditor() const { return grid->indexWidget(grid->currentIndex()); }
    // A key as the user types it: into the open cell editor, else into the grid.
    void key(Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        QWidget *editor = openEditor();
        QTest::keyClick(editor ? editor : static_cast<QWidget *>(grid), key, mods);
    }
};

// An edit as the user makes it in a cell editor: the cursor to the position (-1: the end),
// with the characters selected before it, backspaces, then the text typed ("\n" is
// Shift+Enter; Ctrl+V, Ctrl+Z and Ctrl+Shift+Z are typed as their control characters 0x16,
// 0x1A and 0x19).
struct CellEdit
{
    int position;
    int backspaces;
    QString typed;
    int selected = 0;
};
using CellEdits = QList<CellEdit>;

void editCell(QPlainTextEdit *editor, const CellEdits &edits)
{
    for (const CellEdit &edit : edits) {
        QTextCursor cursor = editor->textCursor();
        if (edit.position >= 0)
            cursor.setPosition(edit.position - edit.selected);
        else
            cursor.movePosition(QTextCursor::End);
        cursor.setPosition(cursor.position() + edit.selected, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        for (int i = 0; i < edit.backspaces; ++i)
            QTest::keyClick(editor, Qt::Key_Backspace);
        for (const QChar c : edit.typed) {
            if (c == u'\n')
                QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
            else if (c == u'\x16')
                QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            else if (c == u'\x1a')
                QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
            else if (c == u'\x19')
                QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            else
                QTest::keyClicks(editor, QString(c));
        }
    }
}

// A cell's text as its editor shows it: TAB is a CR of the cell, BS an LF, and each line end
// one line break.
QString shownCell(const QByteArray &cell)
{
    QString shown = QString::fromLatin1(cell);
    return shown.replace(QLatin1String("\t\b"), QLatin1String("\n")).replace(u'\t', u'\n').replace(u'\b', u'\n');
}

QByteArray cellList(const QByteArray &name, const QByteArray &url)
{
    return "2,2\r\ncw 0,106\r\ncw 1,357\r\n0,0," + name + "\r\n1,0," + url + "\r\n0,1,Other\r\n1,1,o.example\r\n";
}
} // namespace
Q_DECLARE_METATYPE(CellEdits)

class TestGridEditing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setApplicationTitle("Sembrit"); }
    void cleanup() { ModalWindow::setShowModalHookForTests({}); }

    void untouchedCellsKeepTheirBytes_data();
    void untouchedCellsKeepTheirBytes();
    void typedTextIsWrittenBack_data();
    void typedTextIsWrittenBack();
    void editKeepsUntouchedLineEnds_data();
    void editKeepsUntouchedLineEnds();
    void bigCellsDrawOnlyWhatShows();
    void bigCellsEditExactly_data();
    void bigCellsEditExactly();
    void pastedAndUndoneInACell_data();
    void pastedAndUndoneInACell();
    void widthsKeptUntilResized_data();
    void widthsKeptUntilResized();
    void keysWorkFromTheCellEditor_data();
    void keysWorkFromTheCellEditor();
    void rightClickOnALinkOnlyEdits();
    void saverRefusesWhatTheLoaderRefuses_data();
    void saverRefusesWhatTheLoaderRefuses();
    void saveAsAfterNewListProposesNewTxt();
    void filterLabelsShownOnce();
};

void TestGridEditing::untouchedCellsKeepTheirBytes_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("url");
    // Cell texts as the file holds them: TAB is a CR of the cell, BS an LF.
    const QList<std::tuple<const char *, QByteArray, QByteArray>> texts = {
        {"no-break space", "a\xa0" "b", "\xa0"},
        {"lone CR", "a\tb", "x\ty"},
        {"lone LF", "a\bb", "\bx"},
        {"trailing CR", "abc\t", "\t"},
        {"CR LF and LF CR", "a\t\bb\b\tc", "x"},
        {"blanks", "  padded  ", " "},
        {"code page", "caf\xe9 \x80 \x81", "\x9d"},
    };
    for (const auto &[what, name, url] : texts) {
        QTest::addRow("builder, %s", what) << Window::Builder << name << url;
        QTest::addRow("editor, %s", what) << Window::Editor << name << url;
    }
}

void TestGridEditing::untouchedCellsKeepTheirBytes()
{
    QFETCH(Window, window);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, url);
    const QByteArray list = cellList(name, url);
    ListWindow w(window, list);
    QVERIFY(w.clickIntoCell(0, 0));
    QVERIFY(w.clickIntoCell(0, 1));
    w.save();
    QCOMPARE(w.messages.boxes.size(), 1);
    QCOMPARE(w.folder.read(w.listName), list);
    // Sort commits as Save does, and changes no text either.
    QStringList before = gridRows(w.grid);
    QVERIFY(w.clickIntoCell(0, 1));
    if (window == Window::Builder)
        static_cast<Telistbld *>(w.window.get())->SpeedButton5Click();
    else
        static_cast<Telistbld3 *>(w.window.get())->SpeedButton5Click();
    QStringList after = gridRows(w.grid);
    before.sort();
    after.sort();
    QCOMPARE(after, before);
}

void TestGridEditing::typedTextIsWrittenBack_data()
{
    QTest::addColumn<Window>("window");
    QTest::newRow("builder") << Window::Builder;
    QTest::newRow("editor") << Window::Editor;
}

void TestGridEditing::typedTextIsWrittenBack()
{
    QFETCH(Window, window);
    ListWindow w(window, cellList("a\xa0" "b", "x\ty"));
    QVERIFY(w.clickIntoCell(0, 0));
    // A line break typed with Shift+Enter is a CR LF of the cell; the rest stays exact.
    QTest::keyClick(w.openEditor(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(w.openEditor(), "c");
    w.save();
    QCOMPARE(w.folder.read(w.listName), cellList("a\xa0" "b\t\bc", "x\ty"));
}

void TestGridEditing::editKeepsUntouchedLineEnds_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<QByteArray>("cell"); // as the file holds it: TAB is a CR of the cell, BS an LF
    QTest::addColumn<CellEdits>("edits");
    QTest::addColumn<QByteArray>("saved");
    const QByteArray mixed("a\bb\tc\t\bd\b\te"); // shown a0 \n1 b2 \n3 c4 \n5 d6 \n7 \n8 e9
    QByteArray many, manyTyped; // a line end of each form in turn, and the lines with a Z typed at each start
    CellEdits atEachStart;
    QByteArray joined;
    for (int i = 0; i < 1500; ++i)
        joined += "l" + QByteArray::number(i) + (i % 3 == 0 ? "\t\b" : i % 3 == 1 ? "\t" : "\b");
    QByteArray joinedTyped = QByteArray(joined).replace("\t\b", "\x01"); // a line end one character, as shown
    joinedTyped.insert(3000, "\x01" "A").insert(2000, "B").remove(7, 3).replace("\x01", "\t\b");
    for (int i = 0, at = 0; i < 60; ++i) {
        const QByteArray line = "line" + QByteArray::number(i), end = i % 3 == 0 ? "\t\b" : i % 3 == 1 ? "\t" : "\b";
        many += line + end;
        manyTyped += "Z" + line + end;
        atEachStart.prepend({at, 0, "Z"}); // the last line first: the positions before it stay
        at += int(line.size()) + 1;
    }
    const QList<std::tuple<const char *, QByteArray, CellEdits, QByteArray>> rows = {
        {"LF, typed at the end", "a\bb", {{-1, 0, "Z"}}, "a\bbZ"},
        {"CR, typed at the end", "a\tb", {{-1, 0, "Z"}}, "a\tbZ"},
        {"CR LF, typed at the end", "a\t\bb", {{-1, 0, "Z"}}, "a\t\bbZ"},
        {"mixed, typed at the start", mixed, {{0, 0, "Z"}}, "Za\bb\tc\t\bd\b\te"},
        {"mixed, typed in the middle", mixed, {{3, 0, "Z"}}, "a\bbZ\tc\t\bd\b\te"},
        {"mixed, a line typed in the middle", mixed, {{5, 0, "\nY"}}, "a\bb\tc\t\bY\t\bd\b\te"},
        {"LF deleted", "a\bb", {{2, 1, ""}}, "ab"},
        {"CR LF deleted", "a\t\bb", {{2, 1, ""}}, "ab"},
        {"deleted across two line ends", mixed, {{4, 3, ""}}, "ac\t\bd\b\te"},
        {"deleted between line ends", "x\by\tz", {{3, 1, ""}}, "x\b\tz"},
        // Several edits in one session: every line end between and around them keeps its form.
        {"two edits, at the end and at the start", "a\bb\bc", {{-1, 0, "Y"}, {0, 0, "X"}}, "Xa\bb\bcY"},
        {"three edits far apart", mixed, {{-1, 0, "Z"}, {6, 0, "Y"}, {0, 0, "X"}}, "Xa\bb\tc\t\bYd\b\teZ"},
        {"edits on both sides of CR, LF and CR LF", "a\tb\bc\t\bd",
         {{6, 0, "F"}, {5, 0, "E"}, {4, 0, "D"}, {3, 0, "C"}, {2, 0, "B"}, {1, 0, "A"}}, "aA\tBbC\bDcE\t\bFd"},
        {"lines replaced from a line start", "a\bb\tc\t\bd", {{5, 0, "X", 3}}, "a\bX\t\bd"},
        {"a line end deleted between two edits", "a\bb\tc", {{-1, 0, "Y"}, {2, 1, ""}, {0, 0, "X"}}, "Xab\tcY"},
        {"a line typed at the end, then at the start", "a\bb", {{-1, 0, "\nZ"}, {0, 0, "X"}}, "Xa\bb\t\bZ"},
        {"an edit at the start of each of many lines", many, atEachStart, manyTyped},
        // Undo and redo bring a line end back in its form; pasted line ends are new.
        {"a line end deleted, typed over, undone", "a\bb\tc", {{2, 1, "X\x1a\x1a"}, {-1, 0, "Z"}}, "a\bb\tcZ"},
        {"undone and redone", "a\bb\tc", {{2, 1, "X\x1a\x1a\x19\x19"}, {-1, 0, "Z"}}, "aXb\tcZ"},
        {"lines pasted", "a\bb\tc", {{2, 0, "\x16"}, {0, 0, "X"}}, "Xa\bP1\t\bP2b\tc"},
        {"lines of many deleted and redone", many, {{30, 20, QString(25, u'\x1a') + QString(25, u'\x19')}, {0, 0, "X"}},
         "Xline0\t\bline" + many.mid(many.indexOf("line5"))},
        // So many lines that the editor holds them together in blocks.
        {"joined lines deleted and undone, pasted at the end", joined,
         {{3000, 20, QString(25, u'\x1a')}, {0, 0, "X"}, {-1, 0, "\x16"}}, "X" + joined + "P1\t\bP2"},
        {"joined lines typed into in three places", joined, {{3000, 0, "\nA"}, {2000, 0, "B"}, {10, 3, ""}}, joinedTyped},
    };
    for (const auto &[what, cell, edits, saved] : rows) {
        QTest::addRow("builder, %s", what) << Window::Builder << cell << edits << saved;
        QTest::addRow("editor, %s", what) << Window::Editor << cell << edits << saved;
    }
}

void TestGridEditing::editKeepsUntouchedLineEnds()
{
    QFETCH(Window, window);
    QFETCH(QByteArray, cell);
    QFETCH(CellEdits, edits);
    QFETCH(QByteArray, saved);
    ListWindow w(window, cellList("Name", cell));
    QVERIFY(w.clickIntoCell(0, 1));
    auto *editor = qobject_cast<QPlainTextEdit *>(w.openEditor());
    QVERIFY(editor);
    QApplication::clipboard()->setText("P1\nP2");
    editCell(editor, edits);
    w.save();
    QCOMPARE(w.folder.read(w.listName), cellList("Name", saved));
}

namespace {
// Records the text of every item a view hands to the style to draw.
class DrawnTexts : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override
    {
        if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option); item && element == CE_ItemViewItem)
            texts.append(item->text);
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable QStringList texts;
};
} // namespace

void TestGridEditing::bigCellsDrawOnlyWhatShows()
{
    // A megabyte in one line, and as many short lines: the views hand the style only the start
    // of each that a row can show, while the cells keep all of it.
    const QByteArray oneLine = QByteArray("http://big.example/") + QByteArray(1 << 20, 'y');
    QByteArray lines;
    for (int i = 0; i < 100000; ++i)
        lines += "line " + QByteArray::number(i) + "\t\b";
    const QByteArray list = "2,2\r\ncw 0,106\r\ncw 1,357\r\n0,0," + lines + "\r\n1,0," + oneLine + "\r\n0,1,Other\r\n1,1,o.example\r\n";
    constexpr int kBound = 10000;
    auto check = [&](QAbstractItemView *view, bool firstLineOnly) {
        auto *style = new DrawnTexts;
        style->setParent(view);
        view->setStyle(style);
        QApplication::processEvents();
        view->grab();
        QVERIFY(!style->texts.isEmpty());
        bool sawLink = false, sawLines = false;
        for (const QString &text : style->texts) {
            QVERIFY2(text.size() < kBound, qPrintable(QString::number(text.size())));
            sawLink = sawLink || (text.size() > 100 && QString::fromLatin1(oneLine).startsWith(text));
            sawLines = sawLines || text.startsWith(firstLineOnly ? QStringLiteral("line 0") : QStringLiteral("line 0\u2028line 1"));
        }
        QVERIFY(sawLink);
        QVERIFY(sawLines);
    };
    ListWindow w(Window::Editor, list);
    QCOMPARE(w.grid->cell(1, 0).size(), oneLine.size());
    check(w.grid, false);
    w.save();
    QCOMPARE(w.folder.read(w.listName), list);

    w.folder.write("engines/links.txt", list);
    TForm6 links;
    links.show();
    QCOMPARE(links.enginesavail->subItem(0, 1).size(), oneLine.size());
    links.enginesavail->setStyleSheet(QString()); // its grid lines would draw the items past our style
    check(links.enginesavail, true);
}

void TestGridEditing::bigCellsEditExactly_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<QByteArray>("cell"); // as the file holds it: TAB is a CR of the cell, BS an LF
    QTest::addColumn<CellEdits>("edits"); // positions in the text as the editor shows it
    QTest::addColumn<QByteArray>("saved");
    QByteArray words;
    while (words.size() < (1 << 20))
        words += "word" + QByteArray::number(words.size() % 97) + ' ';
    const QByteArray word(1 << 20, 'y');
    QByteArray lines; // every line end: CR LF, CR, LF in turn
    for (int i = 0; lines.size() < (1 << 20); ++i)
        lines += "line" + QByteArray::number(i) + (i % 3 == 0 ? "\t\b" : i % 3 == 1 ? "\t" : "\b");
    for (const Window window : {Window::Builder, Window::Editor}) {
        const char *name = window == Window::Builder ? "builder" : "editor";
        QTest::addRow("%s, spaced words, typed at the end", name) << window << words << CellEdits{{-1, 0, "Z"}} << words + "Z";
        QTest::addRow("%s, one word, typed at the end", name) << window << word << CellEdits{{-1, 0, "Z"}} << word + "Z";
        QTest::addRow("%s, lines, typed at the end", name) << window << lines << CellEdits{{-1, 0, "Z"}} << lines + "Z";
        QTest::addRow("%s, lines, typed at both ends", name)
            << window << lines << CellEdits{{-1, 0, "Y"}, {0, 0, "X"}} << "X" + lines + "Y";
    }
    const qsizetype crlf = lines.indexOf("line5002") - 2; // the CR LF that ends line 5001
    const int line5002 = int(shownCell(lines).indexOf(QLatin1String("line5002")));
    QTest::newRow("editor, lines, a line end deleted") << Window::Editor << lines << CellEdits{{line5002, 1, ""}}
                                                       << lines.left(crlf) + lines.mid(crlf + 2);
    QTest::newRow("editor, lines, a line typed") << Window::Editor << lines << CellEdits{{line5002, 0, "Z\n"}}
                                                 << lines.left(crlf + 2) + "Z\t\b" + lines.mid(crlf + 2);
    QTest::newRow("editor, lines, typed at the end, a line end deleted, typed at the start")
        << Window::Editor << lines << CellEdits{{-1, 0, "Y"}, {line5002, 1, ""}, {0, 0, "X"}}
        << "X" + lines.left(crlf) + lines.mid(crlf + 2) + "Y";
}

// A cell of a megabyte opens in its editor whole, laid out in pieces no longer than the layout
// handles at once, and edits write back those edits alone.
void TestGridEditing::bigCellsEditExactly()
{
    QFETCH(Window, window);
    QFETCH(QByteArray, cell);
    QFETCH(CellEdits, edits);
    QFETCH(QByteArray, saved);
    ListWindow w(window, cellList("Name", cell));
    QVERIFY(w.clickIntoCell(0, 1));
    auto *editor = qobject_cast<LongLineTextEdit *>(w.openEditor());
    QVERIFY(editor);
    QCOMPARE(editor->heldText(), shownCell(cell));
    const QTextDocument *document = editor->document();
    int longest = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        longest = qMax(longest, block.length());
    QVERIFY2(longest <= kLayoutPieceLength + 1, qPrintable(QString::number(longest)));
    QVERIFY2(document->blockCount() * 2048 <= document->characterCount(), qPrintable(QString::number(document->blockCount())));

    // Short lines: the document's positions are the text's.
    editCell(editor, edits);
    w.save();
    QVERIFY(w.folder.read(w.listName) == cellList("Name", saved));
}

void TestGridEditing::pastedAndUndoneInACell_data()
{
    typedTextIsWrittenBack_data();
}

// A long word pasted into a cell editor is held in pieces, undone and pasted again, and the cell
// saved holds exactly what was pasted, its line end as the cell's CR LF.
void TestGridEditing::pastedAndUndoneInACell()
{
    QFETCH(Window, window);
    ListWindow w(window, cellList("Name", "a\bb"));
    QVERIFY(w.clickIntoCell(0, 1));
    auto *editor = qobject_cast<LongLineTextEdit *>(w.openEditor());
    QVERIFY(editor);
    auto longest = [editor] {
        int length = 0;
        for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next())
            length = qMax(length, block.length() - 1);
        return length;
    };
    const QString word(5 * kLayoutPieceLength, u'y');
    QApplication::clipboard()->setText(word + "\r\nnext");
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->heldText(), "a\nb" + word + "\nnext");
    QVERIFY2(longest() <= kLayoutPieceLength, qPrintable(QString::number(longest())));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->heldText(), QString("a\nb"));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->heldText(), "a\nb" + word + "\nnext");
    QVERIFY2(longest() <= kLayoutPieceLength, qPrintable(QString::number(longest())));
    w.save();
    QCOMPARE(w.folder.read(w.listName), cellList("Name", "a\bb" + word.toLatin1() + "\t\bnext"));
}

void TestGridEditing::widthsKeptUntilResized_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<int>("width");
    // Narrower than the header's least section, at it, and wider than it can show.
    for (const int width : {0, 1, 3, 23, 24, 25, 26, 357, 100000, 5000000}) {
        QTest::addRow("builder, %d", width) << Window::Builder << width;
        QTest::addRow("editor, %d", width) << Window::Editor << width;
    }
}

void TestGridEditing::widthsKeptUntilResized()
{
    QFETCH(Window, window);
    QFETCH(int, width);
    auto list = [](int w0, int w1) {
        return "2,2\r\ncw 0," + QByteArray::number(w0) + "\r\ncw 1," + QByteArray::number(w1)
               + "\r\n0,0,Name\r\n1,0,u.example\r\n0,1,Other\r\n1,1,o.example\r\n";
    };
    const QByteArray file = list(width, 200 + width % 7);
    ListWindow w(window, file);
    w.save();
    QCOMPARE(w.folder.read(w.listName), file);
    // Sorted and saved again: still the file's widths.
    if (window == Window::Builder)
        static_cast<Telistbld *>(w.window.get())->SpeedButton5Click();
    else
        static_cast<Telistbld3 *>(w.window.get())->SpeedButton5Click();
    w.save();
    QCOMPARE(w.folder.read(w.listName), file);
    // A column the user resizes is saved at its new width; the other keeps the file's.
    w.grid->setColumnWidth(0, 140);
    w.save();
    QCOMPARE(w.folder.read(w.listName), list(140, 200 + width % 7));
}

void TestGridEditing::keysWorkFromTheCellEditor_data()
{
    typedTextIsWrittenBack_data();
}

void TestGridEditing::keysWorkFromTheCellEditor()
{
    QFETCH(Window, window);
    ListWindow w(window, listFile({{"A", "a.example"}, {"B", "b.example"}, {"C", "c.example"}}));
    QVERIFY(w.clickIntoCell(0, 0));

    // Down twice from the editor, then typing: the text goes into the third row.
    w.key(Qt::Key_Down);
    w.key(Qt::Key_Down);
    QCOMPARE(w.grid->currentRow(), 2);
    QCOMPARE(w.grid->currentColumn(), 0);
    if (window == Window::Editor)
        QTest::keyClick(w.grid, Qt::Key_F2);
    QTest::keyClicks(w.openEditor(), "Z");
    w.grid->commitEditor();
    QCOMPARE(gridRows(w.grid), (QStringList{"A|a.example", "B|b.example", "CZ|c.example"}));

    w.key(Qt::Key_Up);
    QCOMPARE(w.grid->currentRow(), 1);
    if (window == Window::Editor)
        QTest::keyClick(w.grid, Qt::Key_F2);
    QVERIFY(w.openEditor());
    // Insert adds a blank row after the cursor row and moves onto it.
    w.key(Qt::Key_Insert);
    QCOMPARE(gridRows(w.grid), (QStringList{"A|a.example", "B|b.example", "|", "CZ|c.example"}));
    QCOMPARE(w.grid->currentRow(), 2);
    if (window == Window::Editor)
        QTest::keyClick(w.grid, Qt::Key_F2);
    QTest::keyClicks(w.openEditor(), "N");
    // Ctrl+Delete removes the cursor row, typed text and all.
    w.key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(gridRows(w.grid), (QStringList{"A|a.example", "B|b.example", "CZ|c.example"}));
    QCOMPARE(w.grid->currentRow(), 2);
    // The same keys with the grid itself focused.
    QTest::keyClick(w.grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(gridRows(w.grid), (QStringList{"A|a.example", "B|b.example"}));
    w.save();
    QCOMPARE(w.folder.read(w.listName), listFile({{"A", "a.example"}, {"B", "b.example"}}));
}

void TestGridEditing::rightClickOnALinkOnlyEdits()
{
    ListWindow w(Window::Editor, cellList("Name", "http://link.example/"));
    QTest::mouseClick(w.grid->viewport(), Qt::RightButton, {}, w.cellCentre(0, 1));
    QCOMPARE(w.grid->currentRow(), 0);
    QCOMPARE(w.grid->currentColumn(), 1);
    QWidget *editor = w.openEditor();
    QVERIFY(editor);
    QVERIFY(w.browser.opened.isEmpty());

    // The context menu request that follows a right click lands on the open editor: no menu
    // pops up to take the keys that follow. A menu would run its own loop inside the request,
    // until the timer closes it; one that does not would still be open after it.
    auto popped = std::make_shared<bool>(false);
    QTimer::singleShot(200, qApp, [popped] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            *popped = true;
            popup->close();
        }
    });
    auto *box = qobject_cast<QAbstractScrollArea *>(editor);
    QVERIFY(box);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, box->viewport()->rect().center(),
                           box->viewport()->mapToGlobal(box->viewport()->rect().center()));
    QApplication::sendEvent(box->viewport(), &menu);
    QVERIFY(!*popped);
    QVERIFY(!QApplication::activePopupWidget());
    // A second right click on the same cell does nothing more either.
    QTest::mouseClick(w.grid->viewport(), Qt::RightButton, {}, w.cellCentre(0, 1));
    QCOMPARE(w.grid->currentColumn(), 1);
    QVERIFY(w.openEditor());
    QTest::keyClicks(w.openEditor(), "x");
    w.save();
    QCOMPARE(w.folder.read(w.listName), cellList("Name", "http://link.example/x"));
}

void TestGridEditing::saverRefusesWhatTheLoaderRefuses_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("10,001 columns") << 10001 << 1;
    QTest::newRow("1,000,001 rows") << 2 << 1000001;
    QTest::newRow("4,000,005 cells") << 5 << 800001;
}

void TestGridEditing::saverRefusesWhatTheLoaderRefuses()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    const QByteArray list = listFile({{"A", "a.example"}});
    ListWindow w(Window::Editor, list);
    // Rows with text, so that the blank-row purge before saving keeps them.
    GridData big(columns, rows);
    for (int r = 0; r < rows; ++r)
        big.setCell(0, r, QStringLiteral("x"));
    w.grid->setGridData(big);

    w.save();
    QCOMPARE(w.messages.boxes.size(), 1);
    QCOMPARE(w.messages.boxes[0].kind, Kind::ApplicationError);
    QVERIFY2(w.messages.boxes[0].text.contains("A list can hold at most 10000 columns, 1000000 rows and 4000000 cells"),
             qPrintable(w.messages.boxes[0].text));
    QCOMPARE(w.folder.read(w.listName), list);

    // Save As says why too, and writes nothing.
    w.messages.clear();
    w.dialogs.typed = {w.folder.file("engines/other.txt")};
    static_cast<Telistbld3 *>(w.window.get())->RzToolbarButton3Click();
    QCOMPARE(w.messages.boxes.size(), 1);
    QCOMPARE(w.messages.boxes[0].kind, Kind::Error);
    QVERIFY(w.messages.boxes[0].text.contains("A list can hold at most"));
    QVERIFY(!QFile::exists(w.folder.file("engines/other.txt")));
}

void TestGridEditing::saveAsAfterNewListProposesNewTxt()
{
    RecordingMessages messages;
    FakeFileDialogs dialogs;
    TempProgramFolder folder;
    EditedListFile.clear();
    Telistbld3 w;
    w.RzToolbarButton2Click();
    QCOMPARE(EditedListFile, folder.path() + "engines/New.txt");
    dialogs.typed = {""};
    w.RzToolbarButton3Click();
    QCOMPARE(dialogs.shown.size(), 1);
    std::unique_ptr<QFileDialog> dialog(createFileDialog(FileDialogs::Mode::Save, dialogs.shown[0].options));
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(folder.file("engines")).canonicalPath());
    QCOMPARE(dialog->selectedFiles().size(), 1);
    QCOMPARE(QFileInfo(dialog->selectedFiles().first()).fileName(), QString("New.txt"));
    QCOMPARE(QFileInfo(dialog->selectedFiles().first()).dir().canonicalPath(), QDir(folder.file("engines")).canonicalPath());
    EditedListFile.clear();
}

void TestGridEditing::filterLabelsShownOnce()
{
    RecordingMessages messages;
    TempProgramFolder folder;
    Telistbld3 w;
    auto shown = [](const FileDialogs::Options &options, FileDialogs::Mode mode) {
        std::unique_ptr<QFileDialog> dialog(createFileDialog(mode, options));
        auto *combo = dialog->findChild<QComboBox *>("fileTypeCombo");
        QStringList out;
        for (int i = 0; combo && i < combo->count(); ++i)
            out.append(combo->itemText(i));
        return out;
    };
    QCOMPARE(shown(w.OEL, FileDialogs::Mode::Open), (QStringList{"Engine List (*.txt)", "All Files (*.*)"}));
    QCOMPARE(shown(w.sas, FileDialogs::Mode::Save), (QStringList{"Orlem Engine List", "All Files (*.*)"}));
    QCOMPARE(shown(w.fmanage, FileDialogs::Mode::Open), (QStringList{"*.*"}));

    // Behind the label "All Files (*.*)" the pattern lists a file without an extension too.
    std::unique_ptr<QFileDialog> dialog(createFileDialog(FileDialogs::Mode::Open, w.OEL));
    QCOMPARE(dialog->nameFilters().at(1), QString("All Files (*.*) (*)"));
}

QObject *newGridEditingTests() { return new TestGridEditing; }
#include "tst_gridediting.moc"
