/*
 * Builds list-file bytes, reads and fills two-column grids as "col0|col1" text, and sets up a main
 * window whose engine list the tests tick and read back as marks.
 */
#include "listfixture.h"
#include "gridwidgets.h"

#include <QPlainTextEdit>
#include <QtTest>

QByteArray listFile(const Rows &rows, int width0, int width1)
{
    // The header is the column count 2, the row count and both widths; rows {{"A","a"}} give
    // "2,1\r\ncw 0,106\r\ncw 1,357\r\n0,0,A\r\n1,0,a\r\n".
    QByteArray out = "2," + QByteArray::number(rows.size()) + "\r\ncw 0," + QByteArray::number(width0) + "\r\ncw 1,"
                     + QByteArray::number(width1) + "\r\n";
    for (int r = 0; r < rows.size(); ++r) {
        // An empty cell writes no line, so a blank row shows only in the header's row count.
        if (!rows[r].first.isEmpty())
            out += "0," + QByteArray::number(r) + ',' + rows[r].first + "\r\n";
        if (!rows[r].second.isEmpty())
            out += "1," + QByteArray::number(r) + ',' + rows[r].second + "\r\n";
    }
    return out;
}

QStringList gridRows(const TAdvStringGrid *grid)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out.append(grid->cell(0, r) + QLatin1Char('|') + grid->cell(1, r));
    return out;
}

void setGridRows(TAdvStringGrid *grid, const QStringList &rows)
{
    grid->setCounts(2, int(rows.size()));
    grid->clearCells();
    for (int r = 0; r < rows.size(); ++r) {
        // A row without '|' yields one part, and value(1) then gives an empty second cell.
        const QStringList cells = rows[r].split(QLatin1Char('|'));
        grid->setCell(0, r, cells.value(0));
        grid->setCell(1, r, cells.value(1));
    }
}

bool editorOpen(const TAdvStringGrid *grid)
{
    // Only a visible QPlainTextEdit under the viewport counts, so a hidden editor counts as
    // closed.
    for (const QPlainTextEdit *editor : grid->viewport()->findChildren<QPlainTextEdit *>())
        if (!editor->isHidden())
            return true;
    return false;
}

Workbench::Workbench()
{
    form = std::make_unique<TForm1>();
    messages.clear();
}

void Workbench::showStep2AllTicked()
{
    form->SpeedButton19Click();
    form->EnginesAvailSelectAll();
    QVERIFY(form->enginesavail->itemCount() > 0);
    QVERIFY(form->enginesavail->isChecked(0));
}

QStringList Workbench::ticks() const
{
    QStringList out;
    for (int r = 0; r < form->enginesavail->itemCount(); ++r)
        out.append(form->enginesavail->isChecked(r) ? QStringLiteral("x") : QStringLiteral("-"));
    return out;
}
