// The engine lists are stored as the text image of a grid: a line "C,R" with the column and
// row counts, one "cw c,width" line per column, then one "c,r,text" line per non-empty cell,
// rows top to bottom and columns left to right. CR in a cell is stored as TAB and LF as BS,
// so a multi-line cell stays on one line of the file. Windows-1252, CR LF line ends.
#pragma once
#include "error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

class EAdvGridError : public Exception
{
public:
    using Exception::Exception;
};

class EAdvListViewError : public Exception
{
public:
    using Exception::Exception;
};

// A column width a list view cannot take (below -2).
class ERangeError : public Exception
{
public:
    using Exception::Exception;
};

// A grid of text cells, independent of any widget: counts (each at least 1), a width per
// column and a text per cell. Cells are addressed (column, row), both from 0.
//
// Lists run to hundreds of thousands of rows, so a row is kept as one block: the texts of its
// cells one after the other, with their end offsets in front. A row whose every character
// Windows-1252 holds (every row read from a file) takes one byte per character; a row holding
// any other character takes two. A row without text takes no block at all. Copies share their
// rows until one of them changes.
class GridData
{
public:
    static constexpr int kDefaultWidth = 64;

    GridData() : GridData(1, 1) {}
    GridData(int columns, int rows);

    int colCount() const { return m_cols; }
    int rowCount() const { return m_rows; }
    // Keeps the cells that still fit; new cells are empty, new columns get the default width.
    void resize(int columns, int rows);

    // A column that no width line named keeps the view's own width; saved, it has the default.
    int width(int col) const { return hasWidth(col) ? m_widths[col] : kDefaultWidth; }
    bool hasWidth(int col) const { return col >= 0 && col < m_cols && m_widthSet[col]; }
    void setWidth(int col, int width);

    QString cell(int col, int row) const;
    bool isCellEmpty(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    void clearCells();
    bool isRowEmpty(int row) const { return row < 0 || row >= m_rows || m_rowAt[row] < 0; }

    // Blank rows at row (the rows from there move down); at rowCount() they are appended.
    void insertRows(int row, int count = 1);
    // Removes rows; at least one row stays (emptied when it was the last one).
    void removeRows(int row, int count = 1);
    // A grid of the same columns and widths whose row i is row rows[i] of this one (-1: blank).
    GridData pickRows(const QList<int> &rows) const;
    // The row order that sorts the rows ascending by the text of the column, comparing the
    // character codes the list file holds (Windows-1252; other characters after them), rows
    // with equal texts there by the other columns from the left. Stable.
    QList<int> sortedOrder(int column) const;

    friend bool operator==(const GridData &, const GridData &);

private:
    friend class GridTextReader;
    friend QByteArray gridTextBytes(const GridData &grid);
    int m_cols = 1;
    int m_rows = 1;
    QList<int> m_widths;
    QList<bool> m_widthSet;
    // The row's block, empty for a row without text.
    QByteArrayView rowBlock(int row) const;
    void storeRow(int row, QByteArrayView block);
    void compact();
    QByteArray m_arena;    // the row blocks, one after the other
    QList<qint64> m_rowAt; // where each row's block lies in the arena, -1 for a row without text
    qsizetype m_garbage = 0; // room of blocks no row uses any more
};

// Limits on line 1: a list from outside (a download, an import) must not be able to make the
// program allocate without bound. Larger counts are refused like a corrupt file.
namespace gridlimits {
constexpr int kMaxColumns = 10000;
constexpr int kMaxRows = 1000000;
constexpr qint64 kMaxCells = 4000000;
} // namespace gridlimits

// Which view a file is read for: it decides the class of the error raised, and whether the
// widths are checked against what a list view accepts (-2 upward; -1 and -2 size to the text).
enum class GridTextTarget { Grid, ListView, GridAndListView };

QString EscapeCellText(const QString &text);
QString UnescapeCellText(const QString &text, bool keepAllLines);
QString FirstTextLine(const QString &text);

// A signed 32-bit number field: blanks skipped, optional sign then decimal digits, or "$",
// "x", "X", "0x", "0X" then hex digits; reading stops at the first other character, and a
// minus applies only when the digits reach the end of the field. Anything unreadable, and a
// value past the 32-bit range, gives 0. Never fails.
int GridTextToInt(QStringView field);
// The same, telling whether any digit was read and the value fits (a field that names a cell).
int GridTextToInt(QStringView field, bool *ok);

// Reads the text image. Raises EAdvGridError (Grid, GridAndListView) or EAdvListViewError
// (ListView) with "File contains no data or corrupt file " + fileName when line 1 is empty,
// a count is not positive or too large; ERangeError for a width a list view cannot take
// (ListView, GridAndListView). Cell texts keep all their lines.
// With rangeError given, a width a list view cannot take ends the reading there instead: the
// result holds what the lines before it set and rangeError the message to raise.
GridData parseGridText(const QByteArray &bytes, const QString &fileName, GridTextTarget target,
                       QString *rangeError = nullptr);
// Reads the file; "File " + path + " not found" when it cannot be read, path + " is a folder,
// not a file" for a folder. Messages name the file as it is on disk (resolvePath).
GridData readGridTextFile(const QString &fileName, GridTextTarget target, QString *rangeError = nullptr);

// Whether the reader takes a grid of these counts; otherwise the message why not.
QString gridLimitsError(int columns, int rows);

// The bytes SaveGridTextFile writes. Refuses (Exception) a grid larger than the reader takes,
// a cell holding Ctrl-Z, which would end the file there at the next load, and a character
// Windows-1252 cannot hold (naming it).
QByteArray gridTextBytes(const GridData &grid);
// Written through the safe writer: a failed save leaves the old file whole.
void writeGridTextFile(const GridData &grid, const QString &fileName);
