// Times the list editor's own commands on a list file: Open, Sort, Save (to a copy beside the
// file), each as the editor runs it, and prints the milliseconds of each.
#include "gridwidgets.h"
#include "listeditor.h"
#include "filedialogs.h"
#include "messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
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
    setFileDialogs(nullptr);
    setMessages(nullptr);
    return 0;
}
