// The grid and list view widgets of the engine lists, the table model behind them, and their
// loading from and saving to list files.
#pragma once
#include "gridtext.h"

#include <QAbstractTableModel>
#include <QBitArray>
#include <QColor>
#include <QStringList>
#include <QTableView>
#include <QTreeView>

// The one table model behind the grids and list views of the engine lists: a GridData shown
// cell for cell. A list view shows items (zero after clearItems) with only the first line of a
// cell, optional check boxes in column 0 and column captions, and never fewer columns than it
// was given. A grid's cells are editable.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Kind { Grid, List };
    explicit GridModel(Kind kind, QObject *parent = nullptr);

    const GridData &gridData() const { return m_data; }
    // Replaces everything in one reset; a list view's items come back unticked.
    void setGridData(const GridData &data);
    void setGridData(GridData &&data);
    // Counts of a grid (each at least 1); cells that still fit stay.
    void setCounts(int columns, int rows);
    QString cell(int col, int row) const { return m_data.cell(col, row); }
    // Changes one cell, telling the views.
    void setCell(int col, int row, const QString &text);
    void clearCells();
    void insertGridRows(int row, int count);
    void removeGridRows(int row, int count);
    void sortRows(int column);

    // List views.
    void setCheckable(bool on);
    bool isCheckable() const { return m_checkable; }
    bool isChecked(int row) const { return m_checkable && row >= 0 && row < m_checks.size() && m_checks.testBit(row); }
    void setChecked(int row, bool on);
    void clearItems();
    void setListColumns(int count);
    QString caption(int col) const { return m_captions.value(col); }
    void setCaptions(const QStringList &captions);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

private:
    Kind m_kind;
    GridData m_data;
    bool m_hasItems; // a list view has none at first and after clearItems
    bool m_checkable = false;
    QBitArray m_checks;
    int m_columns = 0; // a list view's columns, never fewer than the data's
    QStringList m_captions;
};

// The editable grid of the engine lists. Cells hold plain text that may span lines (CR LF);
// the counts never go below 1. Optional link cells: a cell whose text contains "://" or
// "mailto:" is drawn underlined in the link colour and a left click opens it with the shell.
// A cell changes only through what the user typed into its editor, or through the calls here.
class TAdvStringGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TAdvStringGrid(QWidget *parent = nullptr);

    GridModel *gridModel() const { return m_model; }
    int colCount() const { return m_model->gridData().colCount(); }
    int columnCount() const { return colCount(); }
    int rowCount() const { return m_model->gridData().rowCount(); }
    void setColumnCount(int columns) { setCounts(columns, rowCount()); }
    void setRowCount(int rows) { setCounts(colCount(), rows); }
    void setCounts(int columns, int rows);
    QString cell(int col, int row) const { return m_model->cell(col, row); }
    void setCell(int col, int row, const QString &text) { m_model->setCell(col, row, text); }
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

    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int row, int col);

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
    // The cell editor is shown on every current cell, so typing goes straight into it.
    void setAlwaysEdit(bool on);
    bool alwaysEdit() const { return m_alwaysEdit; }

    // Counts, widths and cells. A width the data gave is kept as it was until its column is
    // resized (the header shows no less than its minimum section size); other widths as shown.
    GridData gridData() const;
    // Counts, widths and cells as the data holds them; negative widths show as 0. The cursor
    // stays on its row and column where they still exist.
    void setGridData(const GridData &data);

    static bool isLinkText(const QString &text);
    // Moves the cursor to the next cell (left to right, then the next row); past the last
    // cell a blank row is appended.
    void advanceCell();
    // Writes an open editor's text to its cell when the user changed it, and nothing when
    // not: toolbar buttons and menu items take no focus, so a command would otherwise miss it.
    void commitEditor();
    // The grid's own keys (row keys, Up, Down), also while the cell editor has the focus.
    // True when the key was one of them.
    bool gridKey(QKeyEvent *event, bool fromEditor);

signals:
    void linkClicked(const QString &url);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Keeps the cursor where it was across a change that resets the model.
    template <typename Change> void keepingCursor(Change change);
    // The column (horizontal) or row whose far border lies under the point, or -1.
    int borderAt(const QPoint &pos, Qt::Orientation orientation) const;
    GridModel *m_model;
    // Per column: the width the data gave and the width the header made of it.
    struct KeptWidth
    {
        int given = 0;
        int shown = -1; // -1: none kept
    };
    QList<KeptWidth> m_keptWidths;
    bool m_mouseResize = false;
    Qt::Orientation m_resizing = Qt::Horizontal;
    int m_resizeSection = -1;
    int m_resizeOrigin = 0;
    int m_resizeStartSize = 0;
    bool m_multiLine = true;
    bool m_links = false;
    bool m_enterAdvances = false;
    bool m_rowKeys = false;
    bool m_alwaysEdit = false;
    QColor m_linkColor = Qt::blue;
};

// The list view of the engine lists: one item per file row, its caption from column 0 and one
// text per further column, showing only the first line of a cell. Optional check boxes and
// link cells as in the grid.
class TAdvListView : public QTreeView
{
    Q_OBJECT
public:
    explicit TAdvListView(QWidget *parent = nullptr);

    GridModel *gridModel() const { return m_model; }
    void setCheckBoxes(bool on) { m_model->setCheckable(on); }
    bool checkBoxes() const { return m_model->isCheckable(); }
    void setLinkCells(bool on, const QColor &color = QColor(0, 0, 128));
    bool linkCells() const { return m_links; }
    QColor linkColor() const { return m_linkColor; }
    void setRowHeight(int pixels);
    int rowHeight() const { return m_rowHeight; }
    using QTreeView::rowHeight;

    int itemCount() const { return m_model->rowCount(); }
    int topLevelItemCount() const { return itemCount(); }
    int columnCount() const { return m_model->columnCount(); }
    // Adds columns up to count (columns are never removed).
    void setColumnCount(int count) { m_model->setListColumns(count); }
    void setHeaderLabels(const QStringList &captions) { m_model->setCaptions(captions); }
    QString columnCaption(int col) const { return m_model->caption(col); }
    QString caption(int row) const;
    QString subItem(int row, int col) const;
    bool isChecked(int row) const { return m_model->isChecked(row); }
    void setChecked(int row, bool on) { m_model->setChecked(row, on); }
    // The highlighted row, or -1.
    int selectedRow() const;
    void selectRow(int row);
    void clearItems() { m_model->clearItems(); }
    void clearColumnCaptions() { m_model->setCaptions({}); }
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
    GridModel *m_model;
    bool m_links = false;
    QColor m_linkColor = QColor(0, 0, 128);
    int m_rowHeight = 0;
};

// Writes the grid's counts, widths and cells (through the safe writer).
void SaveGridTextFile(const TAdvStringGrid *grid, const QString &fileName);
// Sets the grid from the file; EAdvGridError leaves the grid unchanged.
void LoadGridTextFile(TAdvStringGrid *grid, const QString &fileName);
// Replaces the list view's items from the file; EAdvListViewError leaves it unchanged. A width
// below -2 raises ERangeError with the items and widths read before it in place.
void LoadListTextFile(TAdvListView *list, const QString &fileName);
