// What the manual submission list builder and the submission list editor share: the set-up
// of their editable two-column grid and the clean-up of a list before it is written.
#pragma once
#include <QString>

class TAdvStringGrid;

// Two columns of 106 and 357 pixels, 5 rows, no header row or column, rows 20 pixels high,
// multi-line cells, Tab between cells, Enter on to the next cell (a new row after the last),
// the row and clipboard keys, columns and rows sized by dragging their borders, vertical scroll
// bar only. With alwaysEdit the cell editor is shown on every current cell; otherwise a cell
// is edited by typing, a double click or F2.
void setUpListGrid(TAdvStringGrid *grid, bool alwaysEdit);

// The text with the characters up to the blank (codes 0 to 32) removed at both ends.
QString trimBlanks(const QString &text);

// Removes the blank rows between the first and the last row: a row whose columns 0 and 1 are
// both empty once trimmed. The first and the last row always stay, rows keep their order, and
// the texts that stay are not trimmed. Returns the number of rows removed.
int PurgeBlankRows(TAdvStringGrid *grid);
