#pragma once
#include "gridtext.h"

#include <QColor>
#include <QTableWidget>
#include <QTreeWidget>

// The editable grid of the engine lists. Cells hold plain text that may span lines (CR LF);
// the counts never go below 1. Optional link cells: a cell whose text contains "://" or
// "mailto:" is drawn underlined in the link colour and a left click opens it with the shell.
class TAdvStringGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit TAdvStringGrid(QWidget *parent = nullptr);

    int colCount() const { return columnCount(); }
    void setCounts(int columns, int rows);
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    // Empties every cell; counts and widths stay.
    void clearCells();
    // Blank rows at row (the rows from there move down); at rowCount() they are appended.
    void insertRows(int row, int count = 1);
    // Removes rows; the grid keeps at least one row (the last one left is emptied instead).
    void removeRows(int row, int count = 1);
    // Orders all rows ascending by the text of the column, comparing character codes as the
    // list files hold them (upper case before lower case, an empty cell first); rows with
    // equal texts there are ordered by the other columns from the left. Stable.
    void sortRows(int column = 0);

    // Whether cells show and keep their line breaks (on for every grid of the program).
    bool multiLineCells() const { return m_multiLine; }
    void setMultiLineCells(bool on);
    void setLinkCells(bool on, const QColor &color = QColor(Qt::blue));
    bool linkCells() const { return m_links; }
    QColor linkColor() const { return m_linkColor; }
    // Enter moves to the next cell, left to right; Enter in the last cell appends a blank row.
    void setEnterAdvances(bool on);
    // Insert adds a blank row after the cursor row, Ctrl+Delete removes the cursor row,
    // Ctrl+C / Ctrl+X / Ctrl+V copy, cut and paste the current cell's text.
    void setRowKeys(bool on) { m_rowKeys = on; }
    // With the headers hidden, a drag on a cell's right or bottom border resizes its column or row.
    void setMouseResize(bool on);

    GridData gridData() const;
    // Counts, widths and cells as the data holds them; negative widths show as 0.
    void setGridData(const GridData &data);

    static bool isLinkText(const QString &text);
    // Moves the cursor to the next cell (left to right, then the next row); past the last
    // cell a blank row is appended.
    void advanceCell();
    // Ends an edit in progress, keeping what was typed: toolbar buttons and menu items take
    // no focus, so without this a command would miss the text of the open editor.
    void commitEditor();

signals:
    void linkClicked(const QString &url);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QTableWidgetItem *itemFor(int col, int row);
    // The column (horizontal) or row whose far border lies under the point, or -1.
    int borderAt(const QPoint &pos, Qt::Orientation orientation) const;
    bool m_mouseResize = false;
    Qt::Orientation m_resizing = Qt::Horizontal;
    int m_resizeSection = -1;
    int m_resizeOrigin = 0;
    int m_resizeStartSize = 0;
    bool m_multiLine = true;
    bool m_links = false;
    bool m_enterAdvances = false;
    bool m_rowKeys = false;
    QColor m_linkColor = Qt::blue;
};

// The list view of the engine lists: one item per file row, its caption from column 0 and one
// text per further column, showing only the first line of a cell. Optional check boxes and
// link cells as in the grid.
class TAdvListView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TAdvListView(QWidget *parent = nullptr);

    void setCheckBoxes(bool on) { m_checkBoxes = on; }
    bool checkBoxes() const { return m_checkBoxes; }
    void setLinkCells(bool on, const QColor &color = QColor(0, 0, 128));
    bool linkCells() const { return m_links; }
    QColor linkColor() const { return m_linkColor; }
    void setRowHeight(int pixels);
    int rowHeight() const { return m_rowHeight; }

    int itemCount() const { return topLevelItemCount(); }
    QString caption(int row) const;
    QString subItem(int row, int col) const;
    bool isChecked(int row) const;
    void setChecked(int row, bool on);
    // The highlighted row, or -1.
    int selectedRow() const;
    void clearItems() { clear(); }
    void clearColumnCaptions();
    // Widths from -2 upward; -1 and -2 size the column to its texts. Smaller: ERangeError.
    void setListColumnWidth(int col, int width);

    // Replaces the items with the data's rows (unticked, unselected), adds columns until there
    // are at least as many as the data has and empties their captions, and takes the widths.
    // A width below -2 raises ERangeError before anything changes.
    void setListData(const GridData &data);

signals:
    void linkClicked(const QString &url);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool m_checkBoxes = false;
    bool m_links = false;
    QColor m_linkColor = QColor(0, 0, 128);
    int m_rowHeight = 0;
};

// Writes the grid's counts, widths and cells (through the safe writer).
void SaveGridTextFile(const TAdvStringGrid *grid, const QString &fileName);
// Sets the grid from the file; EAdvGridError leaves the grid unchanged.
void LoadGridTextFile(TAdvStringGrid *grid, const QString &fileName);
// Replaces the list view's items from the file; EAdvListViewError / ERangeError leave it unchanged.
void LoadListTextFile(TAdvListView *list, const QString &fileName);
