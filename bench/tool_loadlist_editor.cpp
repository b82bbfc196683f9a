// Times the list editor's own commands on a list file: Open, Sort, Save (to a copy beside the
// file), each as the editor runs it, and prints the milliseconds of each. Then how long the
// windows take to answer with that list, drawing included: the list editor's first paint after
// Open; for each big cell a click on it, its cell editor opening, and the editor closing after
// a character typed at its end (the edit written back); Save; the links window opening on the
// same list; the list builder's Open and a click on each big cell, which opens its editor there.
// A list with big cells to try it on:
//   python3 -c "import sys; b=('x'*70+' ')*14000; sys.stdout.buffer.write(b'2,4\r\ncw 0,106\r\ncw 1,357\r\n0,0,Big\r\n1,0,'
//     + b.encode() + b'\r\n0,1,' + ('line\t\b'*150000).encode() + b'\r\n1,1,http://a.example/\r\n0,2,Third\r\n1,2,'
//     + ('y'*1048576).encode() + b'\r\n')" > big.txt
#include "gridwidgets.h"
#include "linkswindow.h"
#include "listbuilder.h"
#include "listeditor.h"
#include "filedialogs.h"
#include "messages.h"
#include "paths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// The dialog answers with the file given; the boxes go to stderr.
class GivenFile : public FileDialogs
{
public:
    QString file;

protected:
    QString ask(Mode, const Options &) override { return file; }
};

class BoxesToStderr : public Messages
{
public:
    Button show(Kind, const QString &text, const QList<Button> &buttons) override
    {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return buttons.value(0, Button::Ok);
    }
};
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tool_loadlist_editor <list file>\n");
        return 2;
    }
    GivenFile dialogs;
    BoxesToStderr boxes;
    setFileDialogs(&dialogs);
    setMessages(&boxes);
    Telistbld3 editor;
    editor.show();
    dialogs.file = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QElapsedTimer t;
    t.start();
    editor.SpeedButton1Click();
    const qint64 open = t.restart();
    editor.SpeedButton5Click();
    const qint64 sort = t.restart();
    EditedListFile = dialogs.file + QStringLiteral(".saved");
    editor.SpeedButton2Click();
    const qint64 save = t.elapsed();
    std::printf("rows %d: open %lld ms, sort %lld ms, save %lld ms\n", editor.grid1->rowCount(), open, sort, save);

    // The same with the windows drawn, as a user waits for them.
    auto drawn = [] {
        QApplication::processEvents();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->repaint();
        QApplication::processEvents();
    };
    TAdvStringGrid *grid = editor.grid1;
    t.restart();
    editor.SpeedButton1Click();
    drawn();
    const qint64 openDrawn = t.restart();
    // The cells of at least 64 Ki characters.
    auto bigCells = [](const TAdvStringGrid *grid) {
        QList<QPoint> cells;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->colCount(); ++c)
                if (grid->cell(c, r).size() >= 65536)
                    cells << QPoint(c, r);
        return cells;
    };
    // Each big cell: a click on it, then its cell editor opening and closing again after a
    // character typed at its end.
    QByteArray cells;
    qsizetype longest = 0;
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->colCount(); ++c)
            longest = qMax(longest, grid->cell(c, r).size());
    for (const QPoint cell : bigCells(grid)) {
        const int r = cell.y(), c = cell.x();
        const qsizetype n = grid->cell(c, r).size();
        t.restart();
        grid->setCurrentCell(r, c);
        grid->scrollTo(grid->currentIndex());
        drawn();
        const qint64 click = t.restart();
        grid->edit(grid->currentIndex());
        drawn();
        const qint64 cellEditor = t.restart();
        if (auto *box = qobject_cast<QPlainTextEdit *>(grid->indexWidget(grid->currentIndex())))
            box->textCursor().insertText(QStringLiteral("Z"));
        grid->setCurrentCell(0, 0);
        drawn();
        const qint64 closed = t.restart();
        cells += QStringLiteral("  cell %1,%2 (%3 characters): click %4 ms, cell editor %5 ms, typed and closed %6 ms\n")
                     .arg(c).arg(r).arg(n).arg(click).arg(cellEditor).arg(closed).toUtf8();
    }
    // The typed characters go to the copy, not into the file timed.
    EditedListFile = dialogs.file + QStringLiteral(".saved");
    t.restart();
    editor.SpeedButton2Click();
    drawn();
    const qint64 saveDrawn = t.restart();
    editor.close();

    QTemporaryDir folder;
    QDir().mkpath(folder.filePath(QStringLiteral("engines")));
    QFile::copy(dialogs.file, folder.filePath(QStringLiteral("engines/links.txt")));
    setApplicationFolderForTests(folder.path() + QLatin1Char('/'));
    t.restart();
    {
        TForm6 links;
        links.show();
        drawn();
        const qint64 linksOpen = t.elapsed();
        std::printf("drawn, longest cell %lld characters: open %lld ms, save %lld ms, links window %lld ms\n%s", qint64(longest),
                    openDrawn, saveDrawn, linksOpen, cells.constData());
    }

    // The list builder shows the cell editor on every current cell: a click on a cell opens it.
    Telistbld builder;
    builder.show();
    drawn();
    t.restart();
    builder.SpeedButton1Click();
    drawn();
    std::printf("list builder: open %lld ms\n", t.restart());
    for (const QPoint cell : bigCells(builder.grid1)) {
        t.restart();
        builder.grid1->setCurrentCell(cell.y(), cell.x());
        drawn();
        const qint64 click = t.restart();
        builder.grid1->setCurrentCell(0, 0);
        drawn();
        std::printf("  cell %d,%d: click and cell editor %lld ms, away %lld ms\n", cell.x(), cell.y(), click, t.restart());
    }
    setFileDialogs(nullptr);
    setMessages(nullptr);
    return 0;
}
