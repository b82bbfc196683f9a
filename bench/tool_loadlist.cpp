// Loads an engine list with the program's own readers, into the grid and the list view, and
// prints the counts ("columns,rows") and then every row as the list view holds it: caption, a
// TAB, the second column. On failure it prints the reader's message and exits with 1.
#include "gridwidgets.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tool_loadlist <list file>\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    TAdvStringGrid grid;
    TAdvListView list;
    list.setCheckBoxes(true);
    list.setColumnCount(2);
    try {
        LoadGridTextFile(&grid, file);
        LoadListTextFile(&list, file);
    } catch (const Exception &e) {
        std::printf("%s\n", e.message().toUtf8().constData());
        return 1;
    }
    // Row by row: the whole text at once would weigh as much as the list itself.
    const QByteArray counts = QByteArray::number(grid.columnCount()) + ',' + QByteArray::number(grid.rowCount()) + '\n';
    std::fwrite(counts.constData(), 1, size_t(counts.size()), stdout);
    for (int r = 0; r < list.itemCount(); ++r) {
        const QByteArray row = list.caption(r).toUtf8() + '\t' + list.subItem(r, 1).toUtf8() + '\n';
        std::fwrite(row.constData(), 1, size_t(row.size()), stdout);
    }
    return 0;
}
