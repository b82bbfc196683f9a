// The grid and list view widgets of the engine lists and the table model behind them.
#include "gridwidgets.h"
#include "shell.h"
#include "textedit.h"
#include "widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <optional>

namespace {
// Cell texts hold CR LF; Qt's text drawing and editors know only LF.
QString toEditorText(QString text)
{
    // A CR LF pair is replaced before lone CRs, so it becomes one LF and not two: "a\r\nb\rc"
    // gives "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Every LF becomes CR LF. Run after toEditorText, any mix of line ends comes out as CR LF:
// "a\rb\nc" gives "a\r\nb\r\nc".
QString fromEditorText(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

// The start of a cell's text that a cell of the given size can show. Qt lays out and wraps
// the whole text it is handed, also to draw the few lines a row shows, which takes seconds
// for a cell of a megabyte; the data stays whole.
QString shownText(const QString &text, const QSize &cell, const QFontMetrics &metrics)
{
    // No character is narrower than a pixel, and a row shows no more lines than fit its height.
    const qsizetype lines = qMax(1, cell.height() / qMax(1, metrics.lineSpacing()) + 1);
    // Example: a cell 100 pixels wide and 40 high with a line spacing of 16 shows at most lines =
    // 40/16+1 = 3, so at most 3*(100+1)+1 = 304 characters are kept.
    const qsizetype characters = lines * (qMax(0, cell.width()) + 1) + 1; // one more: elision sees the rest
    // The cut never runs past the text. The scan below can only move the end earlier.
    qsizetype end = qMin(text.size(), characters);
    // Counts LF and the two Unicode line breaks. Once the break that completes the last visible
    // line is reached, the cut lands just after it. The break is kept, so the drawing still sees
    // that more text follows.
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if ((c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) && ++breaks >= lines) {
            end = i + 1;
            break;
        }
    }
    // A character outside the BMP is not split.
    if (end < text.size() && end > 0 && text[end - 1].isHighSurrogate())
        --end;
    // When nothing was cut, the text itself is returned and no shortened copy is made.
    return end == text.size() ? text : text.left(end);
}

// Underlines the cell and gives it the link color. Eliding is switched off, so a link is never
// shortened with an ellipsis.
void styleLink(QStyleOptionViewItem *option, const QColor &color)
{
    option->font.setUnderline(true);
    option->palette.setColor(QPalette::Text, color);
    option->textElideMode = Qt::ElideNone;
}

// The multi-line cell editor. It holds every line end of the cell in its own form (CR LF, CR or
// LF), however many edits the user makes and wherever, and writes the cell back only when its
// text changed: the editor shows each line end as one paragraph end, and toPlainText() would
// turn a no-break space into a blank. A line end the user makes is a CR LF. A cell of a
// megabyte in one line opens as fast as a short one: the editor lays out only what shows.
class CellEditor : public LongLineTextEdit
{
public:
    // The editor starts empty; load() fills it when the delegate opens it on a cell.
    explicit CellEditor(QWidget *parent) : LongLineTextEdit(parent) {}

    void load(const QString &cellText)
    {
        // The text shown goes in first. m_cell then keeps the exact loaded text as the baseline
        // that editedCell() compares against.
        setLongLineText(cellText);
        m_cell = cellText;
        // The cursor starts at the end of the text, not at its start.
        moveCursor(QTextCursor::End);
    }
    // The cell's text with the user's edits in it, when they changed it.
    std::optional<QString> editedCell() const
    {
        // The text is rebuilt with each line end in its loaded form and new ones as CR LF. An edit
        // that ends where it began returns nullopt, so the model is not written.
        QString text = textWithOwnLineEnds(u"\r\n");
        return text == m_cell ? std::nullopt : std::optional<QString>(std::move(text));
    }
    // Set by the delegate before each load(). It decides whether the right-click menu is
    // suppressed.
    bool linkCell = false;

protected:
    // A right click on a link cell only makes it current and opens its editor; the editor's
    // own menu would take the keys that follow.
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // The event is accepted and the base handler is skipped, so no menu opens on a link cell.
        if (linkCell) {
            event->accept();
            return;
        }
        LongLineTextEdit::contextMenuEvent(event);
    }

private:
    QString m_cell; // the cell's text as loaded
};

// Draws and edits the grid's cells. In single-line mode it uses the stock line editor; in
// multi-line mode it uses a CellEditor. Its event filter routes Enter, Shift+Enter and the grid's
// keys.
class GridCellDelegate : public QStyledItemDelegate
{
public:
    explicit GridCellDelegate(TAdvStringGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        // With multi-line cells off, only the first line is drawn. Line ends are turned into LF
        // because Qt's drawing knows no CR.
        QString text = value.toString();
        if (!m_grid->multiLineCells())
            text = FirstTextLine(text);
        return QStyledItemDelegate::displayText(toEditorText(text), locale);
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base fills option->text first. It is then cut to what the column width and row
        // height can show, so a very long cell is never laid out whole.
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = shownText(option->text, {m_grid->columnWidth(index.column()), m_grid->rowHeight(index.row())},
                                 option->fontMetrics);
        // The link test runs on the model's full text, not on the cut one. A link past the shown
        // part still styles the cell.
        if (m_grid->linkCells() && TAdvStringGrid::isLinkText(index.data().toString()))
            styleLink(option, m_grid->linkColor());
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_grid->multiLineCells()) {
            // qobject_cast gives null when the stock editor is not a QLineEdit.
            QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
            holdAnyLength(qobject_cast<QLineEdit *>(editor));
            return editor;
        }
        auto *editor = new CellEditor(parent);
        editor->setFrameShape(QFrame::NoFrame);
        // Tab leaves the editor instead of inserting a tab character into the cell.
        editor->setTabChangesFocus(true);
        // Rows are often one line high: a scroll bar there would hide the text.
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->document()->setDocumentMargin(1);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // Only a CellEditor needs the custom loading; any other editor is filled by the base
        // delegate.
        if (auto *box = dynamic_cast<CellEditor *>(editor)) {
            const QString text = index.data(Qt::EditRole).toString();
            // Computed on every open, so the flag follows the current text of the cell and the
            // grid's link setting.
            box->linkCell = m_grid->linkCells() && TAdvStringGrid::isLinkText(text);
            box->load(text);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = dynamic_cast<CellEditor *>(editor)) {
            // An unchanged editor writes nothing, so closing it emits no dataChanged.
            if (const std::optional<QString> text = box->editedCell())
                model->setData(index, *text, Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    // Enter ends the edit (and moves on when the grid asks for it); Shift+Enter breaks the line.
    // The grid's row keys and Up and Down work from the editor as from the grid.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Only key presses are handled here. Every other event goes to the base filter.
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Shift+Enter in a CellEditor inserts the cell's own line end. In the stock line
            // editor it falls through: the plain-Enter test below needs no Shift, so the keys then
            // go to gridKey.
            if (enter && (key->modifiers() & Qt::ShiftModifier)) {
                // A line break of the cell, not the editor's soft line separator (U+2028),
                // which a cell may hold as a character of its own.
                if (auto *box = dynamic_cast<CellEditor *>(editor)) {
                    box->insertLineEnd();
                    return true;
                }
            }
            if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
                // The text is committed before the editor closes, so the model holds it when the
                // editor is gone and the next cell becomes current.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (m_advance)
                    m_grid->advanceCell();
                return true;
            }
            // With fromEditor true, Up and Down and the row keys act as in the grid. A key handled
            // there is consumed and never reaches the editor.
            if (m_grid->gridKey(key, true))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

public:
    // Mirrors TAdvStringGrid's enter-advances setting; setEnterAdvances keeps the two in step.
    bool m_advance = false;

private:
    TAdvStringGrid *m_grid;
};

// Draws the list view's cells on one line each, in the link style where set. The row height can be
// fixed by the list.
class ListCellDelegate : public QStyledItemDelegate
{
public:
    explicit ListCellDelegate(TAdvListView *list) : QStyledItemDelegate(list), m_list(list) {}

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // List cells never wrap, whatever the item's features say.
        option->features &= ~QStyleOptionViewItem::WrapText;
        // One line; a column sized to its texts may grow past its width.
        option->text = shownText(option->text, {qMax(m_list->columnWidth(index.column()), 2000), 0}, option->fontMetrics);
        if (m_list->linkCells() && TAdvStringGrid::isLinkText(index.data().toString()))
            styleLink(option, m_list->linkColor());
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A positive row height set on the list replaces the style's height; 0 or less keeps the
        // style's own height.
        if (m_list->rowHeight() > 0)
            size.setHeight(m_list->rowHeight());
        return size;
    }

private:
    TAdvListView *m_list;
};
} // namespace

// ---------------------------------------------------------------- GridModel

// A list view starts without items, a grid with its one blank row.
GridModel::GridModel(Kind kind, QObject *parent) : QAbstractTableModel(parent), m_kind(kind), m_hasItems(kind == Kind::Grid) {}

// Copies the data, then takes the moving overload.
void GridModel::setGridData(const GridData &data)
{
    setGridData(GridData(data));
}

void GridModel::setGridData(GridData &&data)
{
    // A full reset: the rows, columns and checks all change at once.
    beginResetModel();
    m_data = std::move(data);
    // Once data is set, a list view shows rows until clearItems().
    m_hasItems = true;
    if (m_kind == Kind::List) {
        // A list's column count only grows. Columns beyond the data keep their captions.
        m_columns = qMax(m_columns, m_data.colCount());
        // Checks start all unchecked, one bit per row, and only while the list is checkable.
        m_checks = QBitArray(m_checkable ? m_data.rowCount() : 0);
    }
    endResetModel();
}

void GridModel::setCounts(int columns, int rows)
{
    // Counts below 1 become 1, as GridData needs at least one column and one row.
    columns = qMax(1, columns);
    rows = qMax(1, rows);
    // Equal counts skip the reset, so the views keep their selection and scroll position.
    if (columns == m_data.colCount() && rows == m_data.rowCount())
        return;
    beginResetModel();
    m_data.resize(columns, rows);
    endResetModel();
}

void GridModel::setCell(int col, int row, const QString &text)
{
    // A cell outside the grid is ignored without error.
    if (col < 0 || col >= m_data.colCount() || row < 0 || row >= m_data.rowCount())
        return;
    // Setting the text a cell already holds emits nothing.
    if (m_data.cell(col, row) == text)
        return;
    m_data.setCell(col, row, text);
    const QModelIndex at = index(row, col);
    emit dataChanged(at, at);
}

void GridModel::clearCells()
{
    beginResetModel();
    m_data.clearCells();
    endResetModel();
}

void GridModel::insertGridRows(int row, int count)
{
    // The row is clamped into 0..rowCount, so a position past the end appends. This happens before
    // the count test.
    row = qBound(0, row, m_data.rowCount());
    if (count <= 0)
        return;
    beginInsertRows({}, row, row + count - 1);
    m_data.insertRows(row, count);
    // The check bits follow the new row count; added bits start unchecked.
    if (m_checkable)
        m_checks.resize(m_data.rowCount());
    endInsertRows();
}

void GridModel::removeGridRows(int row, int count)
{
    const int rows = m_data.rowCount();
    if (row < 0 || row >= rows || count <= 0)
        return;
    // The count is clipped to the rows from there down: 5 rows, row 3, count 10 gives 2.
    count = qMin(count, rows - row);
    // Only a removal from row 0 covering every row gets here. Rows 1 onward go, and row 0 stays,
    // emptied one cell at a time through setCell with its dataChanged signals.
    if (count >= rows) {
        // The last row stays, emptied.
        if (rows > 1) {
            beginRemoveRows({}, 1, rows - 1);
            m_data.removeRows(1, rows - 1);
            endRemoveRows();
        }
        for (int c = 0; c < m_data.colCount(); ++c)
            setCell(c, 0, QString());
        return;
    }
    beginRemoveRows({}, row, row + count - 1);
    m_data.removeRows(row, count);
    endRemoveRows();
}

void GridModel::sortRows(int column)
{
    // sortedOrder gives the stable row order; pickRows builds the reordered grid. setGridData then
    // resets the model, and for a list that also clears the checks.
    const GridData sorted = m_data.pickRows(m_data.sortedOrder(column));
    setGridData(sorted);
}

void GridModel::setCheckable(bool on)
{
    beginResetModel();
    m_checkable = on;
    // A list without items gets no check bits, even when made checkable.
    m_checks = QBitArray(on && m_hasItems ? m_data.rowCount() : 0);
    endResetModel();
}

void GridModel::setChecked(int row, bool on)
{
    // Also rejected while a list has no items, since rowCount() is then 0. Setting a check to the
    // state it has emits nothing.
    if (!m_checkable || row < 0 || row >= rowCount() || m_checks.testBit(row) == on)
        return;
    m_checks.setBit(row, on);
    const QModelIndex at = index(row, 0);
    emit dataChanged(at, at, {Qt::CheckStateRole});
}

void GridModel::clearItems()
{
    beginResetModel();
    m_hasItems = false;
    // The column count stays; the one blank row is hidden because rowCount() reports 0.
    m_data = GridData(m_data.colCount(), 1);
    m_checks.clear();
    endResetModel();
}

void GridModel::setListColumns(int count)
{
    // Columns are only ever added here, never removed.
    if (count <= m_columns)
        return;
    beginInsertColumns({}, m_columns, count - 1);
    m_columns = count;
    endInsertColumns();
}

void GridModel::setCaptions(const QStringList &captions)
{
    // Grows the columns to the number of captions first, so each caption has a section.
    setListColumns(int(captions.size()));
    m_captions = captions;
    if (m_columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // A list cleared with clearItems reports no rows, although its data keeps one.
    if (parent.isValid() || !m_hasItems)
        return 0;
    return m_data.rowCount();
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // A list reports its own column count, which may exceed the data's; a grid reports the data's.
    return m_kind == Kind::List ? m_columns : m_data.colCount();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    // Invalid indexes and indexes with a parent get no data.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // A list shows and hands out only a cell's first line, for the edit role too.
        if (m_kind == Kind::List)
            return FirstTextLine(m_data.cell(index.column(), index.row()));
        return m_data.cell(index.column(), index.row());
    case Qt::CheckStateRole:
        // Only column 0 of a checkable model carries a check box.
        if (m_checkable && index.column() == 0)
            return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    if (role == Qt::CheckStateRole && m_checkable && index.column() == 0) {
        // Any value other than Qt::Checked, Qt::PartiallyChecked included, unchecks.
        setChecked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    // Only the grid takes text edits; a list refuses them.
    if (role == Qt::EditRole && m_kind == Kind::Grid) {
        setCell(index.column(), index.row(), value.toString());
        return true;
    }
    return false;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // Grid cells are editable; in a list only column 0 of a checkable list can be checked.
    if (m_kind == Kind::Grid)
        f |= Qt::ItemIsEditable;
    else if (m_checkable && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // value() gives an empty caption for a section with none set.
    if (m_kind == Kind::List && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_captions.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Qt's row API only for the grid. Unlike insertGridRows, an out-of-range row is refused rather
// than clamped.
bool GridModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || m_kind != Kind::Grid || row < 0 || row > m_data.rowCount() || count <= 0)
        return false;
    insertGridRows(row, count);
    return true;
}

bool GridModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // A range that runs past the last row is refused here; removeGridRows would clip it.
    if (parent.isValid() || m_kind != Kind::Grid || row < 0 || count <= 0 || row + count > m_data.rowCount())
        return false;
    removeGridRows(row, count);
    return true;
}

// ---------------------------------------------------------------- TAdvStringGrid

TAdvStringGrid::TAdvStringGrid(QWidget *parent)
    : QTableView(parent), m_model(new GridModel(GridModel::Kind::Grid, this))
{
    // The model is a child of the view and goes with it.
    setModel(m_model);
    setItemDelegate(new GridCellDelegate(this));
    setWordWrap(true);
}

bool TAdvStringGrid::isLinkText(const QString &text)
{
    return text.contains(QLatin1String("://")) || text.contains(QLatin1String("mailto:"));
}

template <typename Change>
void TAdvStringGrid::keepingCursor(Change change)
{
    // Remembered before the change, because a model reset clears the current index. Example: at
    // row 9 and cut to 5 rows, the cursor returns to row 4.
    const int row = currentRow();
    const int col = currentColumn();
    change();
    if (row >= 0 && col >= 0)
        setCurrentCell(qMin(row, rowCount() - 1), qMin(col, colCount() - 1));
}

void TAdvStringGrid::setCounts(int columns, int rows)
{
    // Widths the view holds for columns that stay are kept over the reset.
    QList<int> widths;
    // A model reset does not leave the header's widths in place, so they are read before it and
    // written back after.
    for (int c = 0; c < colCount(); ++c)
        widths.append(columnWidth(c));
    keepingCursor([&] { m_model->setCounts(columns, rows); });
    for (int c = 0; c < qMin(int(widths.size()), colCount()); ++c)
        setColumnWidth(c, widths[c]);
    // Kept widths of columns that no longer exist are dropped.
    if (m_keptWidths.size() > colCount())
        m_keptWidths.resize(colCount());
}

// Takes (row, column), unlike cell() and setCell(), which take (column, row).
void TAdvStringGrid::setCurrentCell(int row, int col)
{
    setCurrentIndex(m_model->index(row, col));
}

void TAdvStringGrid::clearCells()
{
    keepingCursor([&] { m_model->clearCells(); });
}

void TAdvStringGrid::insertRows(int row, int count)
{
    m_model->insertGridRows(row, count);
}

void TAdvStringGrid::removeRows(int row, int count)
{
    m_model->removeGridRows(row, count);
}

void TAdvStringGrid::sortRows(int column)
{
    // Sorting keeps the columns, so every width read here is put back.
    QList<int> widths;
    for (int c = 0; c < colCount(); ++c)
        widths.append(columnWidth(c));
    keepingCursor([&] { m_model->sortRows(column); });
    for (int c = 0; c < colCount(); ++c)
        setColumnWidth(c, widths[c]);
}

void TAdvStringGrid::setEnterAdvances(bool on)
{
    m_enterAdvances = on;
    // dynamic_cast gives null when another delegate is set; then only the grid's flag changes.
    if (auto *delegate = dynamic_cast<GridCellDelegate *>(itemDelegate()))
        delegate->m_advance = on;
}

void TAdvStringGrid::setAlwaysEdit(bool on)
{
    m_alwaysEdit = on;
    // Any typed key opens the editor on the current cell.
    EditTriggers triggers = DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed;
    if (on)
        triggers |= CurrentChanged;
    setEditTriggers(triggers);
}

void TAdvStringGrid::setMultiLineCells(bool on)
{
    m_multiLine = on;
    // displayText reads the mode at draw time, so a repaint is enough.
    viewport()->update();
}

void TAdvStringGrid::setLinkCells(bool on, const QColor &color)
{
    m_links = on;
    m_linkColor = color;
    // Tracking stays on while either link cursors or resize cursors need mouse moves.
    setMouseTracking(on || m_mouseResize);
    viewport()->update();
}

GridData TAdvStringGrid::gridData() const
{
    GridData data = m_model->gridData();
    for (int c = 0; c < data.colCount(); ++c) {
        const int shown = columnWidth(c);
        // A column whose width was set from data and not changed since saves the width it was
        // given. Example: given -5, shown as 0 → saves -5; dragged to 80 → saves 80.
        const bool kept = c < m_keptWidths.size() && m_keptWidths[c].shown == shown;
        data.setWidth(c, kept ? m_keptWidths[c].given : shown);
    }
    return data;
}

void TAdvStringGrid::setGridData(const GridData &data)
{
    keepingCursor([&] { m_model->setGridData(data); });
    // One entry per column. A column without a width in the data gets none set and keeps the
    // view's width.
    m_keptWidths = QList<KeptWidth>(data.colCount());
    for (int c = 0; c < data.colCount(); ++c) {
        if (data.hasWidth(c)) {
            // A negative width cannot be shown and becomes 0. The pair records what was given and
            // what the view made of it.
            setColumnWidth(c, qMax(0, data.width(c)));
            m_keptWidths[c] = {data.width(c), columnWidth(c)};
        }
    }
}

void TAdvStringGrid::commitEditor()
{
    // indexWidget() is the open editor of the cell, if any.
    if (QWidget *editor = indexWidget(currentIndex()))
        commitData(editor);
}

void TAdvStringGrid::advanceCell()
{
    int r = currentRow();
    int c = currentColumn();
    // With no current cell, the first cell becomes current.
    if (r < 0 || c < 0) {
        setCurrentCell(0, 0);
        return;
    }
    // Moves right and wraps to column 0 of the next row. From the last column of the last row, a
    // row is appended. Example: 3 columns, 2 rows, at row 1 column 2 → row 2 is added and becomes
    // current at column 0.
    if (++c >= colCount()) {
        c = 0;
        if (++r >= rowCount())
            insertRows(rowCount());
    }
    setCurrentCell(r, c);
}

bool TAdvStringGrid::gridKey(QKeyEvent *event, bool fromEditor)
{
    const int key = event->key();
    // The keypad flag is dropped, so keypad Enter and keypad arrows count as the plain keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const int r = currentRow();
    const int c = qMax(0, currentColumn());
    // Without a current row, no key is handled here.
    if (r < 0)
        return false;
    if (fromEditor && (key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::NoModifier) {
        // At the first or last row the key is still consumed, after the commit, without moving.
        const int to = key == Qt::Key_Up ? r - 1 : r + 1;
        commitEditor();
        if (to >= 0 && to < rowCount())
            setCurrentCell(to, c);
        return true;
    }
    if (!m_rowKeys)
        return false;
    if (key == Qt::Key_Insert && mods == Qt::NoModifier) {
        commitEditor();
        // Insert adds a blank row below the current one and moves there, in the same column.
        insertRows(r + 1);
        setCurrentCell(r + 1, c);
        return true;
    }
    if (key == Qt::Key_Delete && ctrl) {
        commitEditor();
        // The editor belongs to the row that goes: closed first, it cannot write into the
        // row that moves up into its place.
        if (QWidget *editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        removeRows(r);
        // Cleared first, so the next setCurrentCell is a change of current cell even when it lands
        // on the same row and column.
        setCurrentIndex(QModelIndex());
        setCurrentCell(qMin(r, rowCount() - 1), c);
        return true;
    }
    return false;
}

void TAdvStringGrid::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // While an editor is open, Enter is handled by the delegate's filter instead.
    if (m_enterAdvances && state() != EditingState && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        advanceCell();
        return;
    }
    if (gridKey(event, false))
        return;
    if (m_rowKeys && state() != EditingState) {
        const int r = currentRow();
        const int c = currentColumn();
        // Copy, cut and paste act on the current cell's whole text, only with row keys on and no
        // editor open.
        if (ctrl && r >= 0 && c >= 0 && (key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V)) {
            if (key == Qt::Key_V) {
                // A pasted text's line ends all become CR LF: "a\nb" is stored as "a\r\nb".
                setCell(c, r, fromEditorText(toEditorText(QApplication::clipboard()->text())));
            } else {
                // Copied text carries LF line ends.
                QApplication::clipboard()->setText(toEditorText(cell(c, r)));
                if (key == Qt::Key_X)
                    setCell(c, r, QString());
            }
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void TAdvStringGrid::setMouseResize(bool on)
{
    m_mouseResize = on;
    setMouseTracking(on || m_links);
}

void TAdvStringGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // The grid has no menu of its own; a right click on a link cell has done its part.
    event->accept();
}

int TAdvStringGrid::borderAt(const QPoint &pos, Qt::Orientation orientation) const
{
    // Within 3 pixels of a border. Example: column 2 starts at 100 and is 50 wide. Positions 147
    // to 149 give column 2; positions 100 to 102 give column 1, whose right border is there.
    constexpr int grip = 3;
    const bool horizontal = orientation == Qt::Horizontal;
    const int at = horizontal ? pos.x() : pos.y();
    const int section = horizontal ? columnAt(at) : rowAt(at);
    if (section < 0)
        return -1;
    const int start = horizontal ? columnViewportPosition(section) : rowViewportPosition(section);
    const int size = horizontal ? columnWidth(section) : rowHeight(section);
    if (at >= start + size - grip)
        return section;
    // Just past a border: the section before it.
    if (at < start + grip && section > 0)
        return section - 1;
    return -1;
}

void TAdvStringGrid::mousePressEvent(QMouseEvent *event)
{
    // A press on a border starts a drag and never reaches the table, so the selection stays.
    // Column borders are tried first, so at a corner the column wins.
    if (m_mouseResize && event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
            const int section = borderAt(pos, o);
            if (section >= 0) {
                m_resizing = o;
                m_resizeSection = section;
                m_resizeOrigin = o == Qt::Horizontal ? pos.x() : pos.y();
                m_resizeStartSize = o == Qt::Horizontal ? columnWidth(section) : rowHeight(section);
                return;
            }
        }
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (m_links && index.isValid()) {
        const QString text = cell(index.column(), index.row());
        if (isLinkText(text)) {
            // The base press runs first, so the link cell is also selected before the signal and
            // the opening.
            if (event->button() == Qt::LeftButton) {
                QTableView::mousePressEvent(event);
                emit linkClicked(text);
                shell().openUrl(text);
                return;
            }
            if (event->button() == Qt::RightButton) {
                // Current and in its editor, nothing more.
                commitEditor();
                setCurrentCell(index.row(), index.column());
                // An editor already open on the cell is not reopened.
                if (!indexWidget(index))
                    edit(index);
                event->accept();
                return;
            }
        }
    }
    QTableView::mousePressEvent(event);
}

void TAdvStringGrid::mouseMoveEvent(QMouseEvent *event)
{
    // A drag is in progress. No size goes below 4 pixels, however far the mouse moves.
    if (m_resizeSection >= 0) {
        const QPoint pos = event->position().toPoint();
        const int delta = (m_resizing == Qt::Horizontal ? pos.x() : pos.y()) - m_resizeOrigin;
        const int size = qMax(4, m_resizeStartSize + delta);
        if (m_resizing == Qt::Horizontal)
            setColumnWidth(m_resizeSection, size);
        else
            setRowHeight(m_resizeSection, size);
        return;
    }
    // Resize cursors only while no button is held.
    if (m_mouseResize && event->buttons() == Qt::NoButton) {
        const QPoint pos = event->position().toPoint();
        if (borderAt(pos, Qt::Horizontal) >= 0) {
            viewport()->setCursor(Qt::SplitHCursor);
            return;
        }
        if (borderAt(pos, Qt::Vertical) >= 0) {
            viewport()->setCursor(Qt::SplitVCursor);
            return;
        }
        if (!m_links)
            viewport()->unsetCursor();
    }
    // The link cursor check runs after the resize check, so it sets or clears the cursor there.
    if (m_links) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && isLinkText(cell(index.column(), index.row())))
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
    }
    QTableView::mouseMoveEvent(event);
}

void TAdvStringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // The release that ends a drag is swallowed whole.
    if (m_resizeSection >= 0) {
        m_resizeSection = -1;
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- TAdvListView

TAdvListView::TAdvListView(QWidget *parent) : QTreeView(parent), m_model(new GridModel(GridModel::Kind::List, this))
{
    // A flat list: no expanding, whole rows selected one at a time, no editing.
    setModel(m_model);
    setItemDelegate(new ListCellDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
}

void TAdvListView::setLinkCells(bool on, const QColor &color)
{
    m_links = on;
    m_linkColor = color;
    setMouseTracking(on);
    viewport()->update();
}

void TAdvListView::setRowHeight(int pixels)
{
    m_rowHeight = pixels;
    // The new height reaches the rows only through a new layout, which asks sizeHint again.
    doItemsLayout();
}

QString TAdvListView::caption(int row) const
{
    return subItem(row, 0);
}

QString TAdvListView::subItem(int row, int col) const
{
    // A row outside the items gives an empty text.
    if (row < 0 || row >= itemCount())
        return {};
    return FirstTextLine(m_model->cell(col, row));
}

int TAdvListView::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // With single selection there is at most one row; -1 when none.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TAdvListView::selectRow(int row)
{
    setCurrentIndex(m_model->index(row, 0));
}

void TAdvListView::setListColumnWidth(int col, int width)
{
    // Out-of-range widths raise even for a column that does not exist.
    if (width < -2)
        throw ERangeError(QStringLiteral("Column width %1 is out of range").arg(width));
    if (col < 0 || col >= columnCount())
        return;
    // -1 and -2 both size the column to its contents.
    if (width < 0)
        resizeColumnToContents(col);
    else
        setColumnWidth(col, width);
}

void TAdvListView::setListData(const GridData &data)
{
    // Every width is checked before anything changes, so a bad width leaves the list as it was.
    for (int c = 0; c < data.colCount(); ++c)
        if (data.hasWidth(c) && data.width(c) < -2)
            throw ERangeError(QStringLiteral("Column width %1 of column %2 is out of range").arg(data.width(c)).arg(c));

    // The captions of the list's columns are emptied; those of columns beyond it stay.
    QStringList captions;
    // Example: a list of 5 captioned columns given 3 columns of data → captions 0 to 2 emptied, 3
    // and 4 kept.
    for (int c = 0; c < qMax(columnCount(), data.colCount()); ++c)
        captions.append(c < data.colCount() ? QString() : m_model->caption(c));
    m_model->setGridData(data);
    m_model->setCaptions(captions);
    // With the last column stretched, every width set relays out all columns; set them all
    // first and stretch once.
    const bool stretch = header()->stretchLastSection();
    header()->setStretchLastSection(false);
    for (int c = 0; c < data.colCount(); ++c)
        if (data.hasWidth(c))
            setListColumnWidth(c, data.width(c));
    header()->setStretchLastSection(stretch);
}

void TAdvListView::mousePressEvent(QMouseEvent *event)
{
    QTreeView::mousePressEvent(event);
    // The base press runs first, so the row is selected before the link opens.
    if (!m_links || event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    // In a list this is the cell's first line only.
    const QString text = index.data().toString();
    if (index.isValid() && TAdvStringGrid::isLinkText(text)) {
        emit linkClicked(text);
        shell().openUrl(text);
    }
}

void TAdvListView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_links) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && TAdvStringGrid::isLinkText(index.data().toString()))
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
    }
    QTreeView::mouseMoveEvent(event);
}

// ---------------------------------------------------------------- file operations

void SaveGridTextFile(const TAdvStringGrid *grid, const QString &fileName)
{
    // The widths written are those gridData() settles: given or shown.
    writeGridTextFile(grid->gridData(), fileName);
}

void LoadGridTextFile(TAdvStringGrid *grid, const QString &fileName)
{
    GridData data = readGridTextFile(fileName, GridTextTarget::Grid);
    // A single-line grid keeps only the first line of each cell holding a CR. The rest of that
    // cell is dropped from the grid's data, and so from the file when it is saved.
    if (!grid->multiLineCells()) {
        for (int r = 0; r < data.rowCount(); ++r)
            for (int c = 0; c < data.colCount(); ++c)
                if (const QString text = data.cell(c, r); text.contains(QLatin1Char('\r')))
                    data.setCell(c, r, FirstTextLine(text));
    }
    grid->setGridData(data);
}

void LoadListTextFile(TAdvListView *list, const QString &fileName)
{
    QString rangeError;
    // The reader stops at a width the list cannot take. The list then shows what was read before
    // it, and the error is raised afterwards.
    list->setListData(readGridTextFile(fileName, GridTextTarget::ListView, &rangeError));
    if (!rangeError.isEmpty())
        throw ERangeError(rangeError);
}
