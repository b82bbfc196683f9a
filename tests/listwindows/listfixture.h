#pragma once
#include "fakes.h"
#include "programfolder.h"
#include "mainwindow.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>
#include <memory>

class TAdvStringGrid;

using Rows = QList<QPair<QByteArray, QByteArray>>;

// A two-column list file as SaveGridTextFile writes it: counts, widths 106 and 357, one line
// per non-empty cell.
QByteArray listFile(const Rows &rows, int width0 = 106, int width1 = 357);
// The grid's rows as "col0|col1".
QStringList gridRows(const TAdvStringGrid *grid);
void setGridRows(TAdvStringGrid *grid, const QStringList &rows);
// Whether a cell editor of the grid is open.
bool editorOpen(const TAdvStringGrid *grid);

// A main window on a program folder of its own, with FrontPage, boxes, help and browser faked.
struct Workbench
{
    RecordingMessages messages;
    RecordingShell browser;
    RecordingHelp help;
    FakeFrontPage frontPage;
    TempProgramFolder folder;
    std::unique_ptr<TForm1> form;

    Workbench();
    // Step 1 "Next", then every engine ticked.
    void showStep2AllTicked();
    QStringList ticks() const;
};
