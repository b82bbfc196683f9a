// Times a long word pasted through the clipboard, as a user pastes it, its undo and redo, and
// then everything deleted and undone:
// into a list builder cell, the list editor's cell editor and the meta tag analysis report
// window, each drawn before the time stops. Checks that the text comes out exact after each
// step and that the list builder saves the pasted cell byte for byte.
//
//   tool_paste [characters]...     (default: 262144 1048576)
#include "listbuilder.h"
#include "listeditor.h"
#include "gridwidgets.h"
#include "messages.h"
#include "paths.h"
#include "reportwindows.h"
#include "textedit.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {
QTextStream out(stdout);

class BoxesToStderr : public Messages
{
public:
    Button show(Kind, const QString &text, const QList<Button> &buttons) override
    {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return buttons.value(0, Button::Ok);
    }
};

void drawn()
{
    QApplication::processEvents();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->repaint();
    QApplication::processEvents();
}

QByteArray listFile(const QByteArray &url)
{
    return "2,2\r\ncw 0,106\r\ncw 1,357\r\n0,0,Name\r\n1,0," + url + "\r\n0,1,Other\r\n1,1,o.example\r\n";
}

// Pastes the word at the end of the box's text, undoes and redoes it, deletes everything and
// undoes that; prints the times and whether the text was right after each step.
void pasteUndoRedo(const char *where, LongLineTextEdit *box, const QString &word)
{
    const QString before = box->heldText();
    box->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(word);
    QElapsedTimer t;
    t.start();
    box->paste();
    drawn();
    const qint64 paste = t.restart();
    const bool pasted = box->heldText() == before + word;
    box->undo();
    drawn();
    const qint64 undo = t.restart();
    const bool undone = box->heldText() == before;
    box->redo();
    drawn();
    const qint64 redo = t.restart();
    const bool redone = box->heldText() == before + word;
    // Everything deleted and brought back: undo puts the pieces back as they were.
    box->selectAll();
    t.restart();
    box->textCursor().removeSelectedText();
    drawn();
    const qint64 deleted = t.restart();
    box->undo();
    drawn();
    const qint64 back = t.restart();
    const bool restored = box->heldText() == before + word;
    out << "  " << where << ": paste " << paste << " ms" << (pasted ? "" : " (WRONG TEXT)") << ", undo " << undo << " ms"
        << (undone ? "" : " (WRONG TEXT)") << ", redo " << redo << " ms" << (redone ? "" : " (WRONG TEXT)") << "; all deleted " << deleted << " ms, undone " << back << " ms"
        << (restored ? "" : " (WRONG TEXT)") << Qt::endl;
}

LongLineTextEdit *openEditor(TAdvStringGrid *grid, int row, int col)
{
    grid->setCurrentCell(row, col);
    if (!grid->indexWidget(grid->currentIndex()))
        grid->edit(grid->currentIndex());
    drawn();
    return qobject_cast<LongLineTextEdit *>(grid->indexWidget(grid->currentIndex()));
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<qsizetype> lengths;
    for (const QString &arg : app.arguments().mid(1))
        lengths << arg.toLongLong();
    if (lengths.isEmpty())
        lengths = {256 * 1024, 1024 * 1024};
    BoxesToStderr boxes;
    setMessages(&boxes);
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath(QStringLiteral("engines")));
    QDir().mkpath(folder.filePath(QStringLiteral("tips")));
    QFile(folder.filePath(QStringLiteral("tips/mansub.txt"))).open(QIODevice::WriteOnly);
    const QString links = folder.filePath(QStringLiteral("engines/links.txt"));
    setApplicationFolderForTests(folder.path() + QLatin1Char('/'));

    for (const qsizetype length : lengths) {
        const QString word(length, QLatin1Char('y'));
        out << length << " characters, one word:" << Qt::endl;
        {
            QFile file(links);
            if (!file.open(QIODevice::WriteOnly) || file.write(listFile("http://a.example/")) < 0)
                return 1;
        }
        {
            Telistbld builder;
            builder.show();
            builder.SpeedButton1Click();
            LongLineTextEdit *box = openEditor(builder.grid1, 0, 1);
            if (!box)
                return 1;
            pasteUndoRedo("list builder cell", box, word);
            // Away to another cell, which writes the cell back, then saved.
            builder.grid1->setCurrentCell(1, 0);
            drawn();
            builder.SpeedButton2Click();
            QFile file(links);
            const bool saved = file.open(QIODevice::ReadOnly) && file.readAll() == listFile("http://a.example/" + word.toLatin1());
            out << "  list builder saved the cell " << (saved ? "exactly" : "WRONG") << Qt::endl;
        }
        {
            Telistbld3 editor;
            editor.show();
            editor.grid1->setCell(1, 0, QStringLiteral("http://a.example/"));
            LongLineTextEdit *box = openEditor(editor.grid1, 0, 1);
            if (!box)
                return 1;
            pasteUndoRedo("list editor's cell editor", box, word);
        }
        {
            TForm5 report;
            report.SetText(QStringLiteral("Meta Tag Analysis\nKeywords: a, b, c\nend"));
            report.show();
            drawn();
            pasteUndoRedo("meta tag analysis report", qobject_cast<LongLineTextEdit *>(report.Prelaunch), word);
        }
    }
    setMessages(nullptr);
    return 0;
}
