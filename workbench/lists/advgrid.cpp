/*
 * Provides two Qt item views for tabular text: TAdvStringGrid, an editable table, and
 * TAdvListView, a read-only list. Both can underline link-like cells and open them on click. Cell
 * text is stored with CR LF line breaks; the delegates turn these into LF only for display and
 * editing, and back into CR LF on commit. The grid moves its whole content in and out as GridData
 * through gridData and setGridData, which sortRows and the file functions at the end build on.
 * Mouse tracking serves both link cursors and manual border resizing, so each grid setter keeps it
 * on while either feature is active.
 */
#include "advgrid.h"
#include "codec.h"
#include "shell.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <algorithm>
#include <numeric>

namespace {
// Cell texts hold CR LF; Qt's text drawing and editors know only LF.
QString toEditorText(QString text)
{
    // CR LF pairs are replaced first; doing lone CR first would turn each pair into two line
    // breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString fromEditorText(QString text)
{
    // Every LF becomes CR LF, so text from toEditorText round-trips: "a\r\nb" goes to "a\nb" and
    // back to "a\r\nb".
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void styleLink(QStyleOptionViewItem *option, const QColor &color)
{
    option->font.setUnderline(true);
    option->palette.setColor(QPalette::Text, color);
    // Long link text is clipped rather than shortened with an ellipsis.
    option->textElideMode = Qt::ElideNone;
}

class GridCellDelegate : public QStyledItemDelegate
{
public:
    explicit GridCellDelegate(TAdvStringGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        QString text = value.toString();
        if (!m_grid->multiLineCells())
            text = FirstTextLine(text);
        // The CR forms become LF after trimming, so Qt draws real line breaks.
        return QStyledItemDelegate::displayText(toEditorText(text), locale);
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_grid->linkCells() && TAdvStringGrid::isLinkText(index.data().toString()))
            styleLink(option, m_grid->linkColor());
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Single-line mode uses the default editor; the Enter handling in eventFilter applies to
        // it as well, and it is still recorded in m_editor.
        if (!m_grid->multiLineCells())
            return m_editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto *editor = new QPlainTextEdit(parent);
        editor->setFrameShape(QFrame::NoFrame);
        // Tab leaves the box instead of typing a tab character into the cell.
        editor->setTabChangesFocus(true);
        // Rows are often one line high: a scroll bar there would hide the text.
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->document()->setDocumentMargin(1);
        return m_editor = editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QPlainTextEdit *>(editor)) {
            box->setPlainText(toEditorText(index.data().toString()));
            // The cursor goes to the end so typing appends to the existing text.
            box->moveCursor(QTextCursor::End);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QPlainTextEdit *>(editor)) {
            // Converted back to CR LF so the stored cell text keeps its own line-ending form.
            model->setData(index, fromEditorText(box->toPlainText()), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    // Enter ends the edit (and moves on when the grid asks for it); Shift+Enter breaks the line.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        // Only key presses are inspected; all other events reach the base filter unchanged.
        if (editor && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
                // Commit comes before close, since closeEditor alone would drop the typed text.
                // NoHint keeps the view from moving on itself, so only advanceCell picks the next
                // cell.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (m_advance)
                    m_grid->advanceCell();
                // Returning true keeps this Enter from reaching the editor or the view.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

public:
    // Set only by TAdvStringGrid::setEnterAdvances, which keeps it equal to the grid's own flag.
    bool m_advance = false;
    // The editor opened last; the view opens one at a time.
    mutable QPointer<QWidget> m_editor;

private:
    // The grid is also the delegate's parent, so it outlives the delegate.
    TAdvStringGrid *m_grid;
};

class ListCellDelegate : public QStyledItemDelegate
{
public:
    explicit ListCellDelegate(TAdvListView *list) : QStyledItemDelegate(list), m_list(list) {}

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Rows keep one text line even if the base option allows wrapping.
        option->features &= ~QStyleOptionViewItem::WrapText;
        if (m_list->linkCells() && TAdvStringGrid::isLinkText(index.data().toString()))
            styleLink(option, m_list->linkColor());
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A row height of zero or less keeps the style's natural height.
        if (m_list->rowHeight() > 0)
            size.setHeight(m_list->rowHeight());
        return size;
    }

private:
    TAdvListView *m_list;
};

// The sort compares the codes the list file holds (Windows-1252), not Unicode values: the
// euro sign (0x80) sorts before e acute (0xE9). Characters the code page lacks sort after all.
const QHash<char16_t, char16_t> &upperCodePage()
{
    // Built once on first use: each character that cp1252::decode yields for a byte from 0x80 to
    // 0x9F maps back to that byte, with position i of the decoded text paired with byte 0x80 + i.
    static const QHash<char16_t, char16_t> table = [] {
        QHash<char16_t, char16_t> t;
        QByteArray bytes;
        for (int b = 0x80; b < 0xA0; ++b)
            bytes.append(char(b));
        const QString decoded = cp1252::decode(bytes);
        for (int i = 0; i < decoded.size(); ++i)
            t.insert(decoded[i].unicode(), char16_t(0x80 + i));
        return t;
    }();
    return table;
}

QString sortKey(const QString &text)
{
    QString key = text;
    const auto &table = upperCodePage();
    for (QChar &ch : key) {
        const char16_t u = ch.unicode();
        // Values below 0x80 and from 0xA0 to 0xFF are left alone too, since in this code page
        // their Unicode values equal their code bytes.
        if (u >= 0x80 && u < 0xA0) {
            ch = QChar(u); // undefined bytes decode to C1 controls of the same value
        } else if (u >= 0x100) {
            const auto it = table.constFind(u);
            if (it != table.constEnd())
                ch = QChar(*it);
        }
    }
    return key;
}
} // namespace

// ---------------------------------------------------------------- TAdvStringGrid

TAdvStringGrid::TAdvStringGrid(QWidget *parent) : QTableWidget(parent)
{
    // The grid owns its delegate. It starts at one row and one column, the minimum that setCounts
    // also keeps.
    setItemDelegate(new GridCellDelegate(this));
    setWordWrap(true);
    setColumnCount(1);
    setRowCount(1);
}

bool TAdvStringGrid::isLinkText(const QString &text)
{
    // Any text containing :// or mailto: anywhere counts, not only text that starts with a scheme.
    return text.contains(QLatin1String("://")) || text.contains(QLatin1String("mailto:"));
}

void TAdvStringGrid::setCounts(int columns, int rows)
{
    // Counts below 1 are raised to 1, so setCounts(0, 5) gives one column and five rows.
    setColumnCount(qMax(1, columns));
    setRowCount(qMax(1, rows));
}

QString TAdvStringGrid::cell(int col, int row) const
{
    const QTableWidgetItem *it = item(row, col);
    // An empty cell may have no item, and then it reads as an empty string.
    return it ? it->text() : QString();
}

QTableWidgetItem *TAdvStringGrid::itemFor(int col, int row)
{
    QTableWidgetItem *it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, col, it);
    }
    return it;
}

void TAdvStringGrid::setCell(int col, int row, const QString &text)
{
    if (col < 0 || col >= columnCount() || row < 0 || row >= rowCount())
        return;
    // Writing empty text into a cell that has no item does nothing, so clearing never creates
    // items.
    if (text.isEmpty() && !item(row, col))
        return;
    itemFor(col, row)->setText(text);
}

void TAdvStringGrid::clearCells()
{
    // Removes the items but keeps the row and column counts and sizes.
    clearContents();
}

void TAdvStringGrid::insertRows(int row, int count)
{
    // Each insert goes at the same clamped index, so the new rows sit together before the old row
    // there; an index past the end appends.
    row = qBound(0, row, rowCount());
    for (int i = 0; i < count; ++i)
        insertRow(row);
}

void TAdvStringGrid::removeRows(int row, int count)
{
    // Each removal is at the same index, so later rows shift into it, and the loop stops once the
    // index passes the last row. With 3 rows, removeRows(1, 5) removes rows 1 and 2, then stops.
    for (int i = 0; i < count && row >= 0 && row < rowCount(); ++i) {
        // The last remaining row is emptied instead of removed, keeping the one-row minimum.
        if (rowCount() == 1) {
            for (int c = 0; c < columnCount(); ++c)
                delete takeItem(0, c);
            break;
        }
        removeRow(row);
    }
}

void TAdvStringGrid::sortRows(int column)
{
    // Works on a GridData copy, so the column widths stored in it survive the rebuild in
    // setGridData.
    const GridData data = gridData();
    const int rows = data.rowCount();
    const int cols = data.colCount();
    column = qBound(0, column, cols - 1);
    // The chosen column is the main key and the others break ties from left to right: with 3
    // columns and column 1, the order is 1, 0, 2.
    QList<int> keyColumns{column};
    for (int c = 0; c < cols; ++c)
        if (c != column)
            keyColumns.append(c);
    QList<QStringList> keys(rows);
    for (int r = 0; r < rows; ++r)
        for (int c : keyColumns)
            keys[r].append(sortKey(data.cell(c, r)));
    QList<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps rows with fully equal keys in their old order; the comparison is a
    // case-sensitive UTF-16 compare of the mapped keys.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (qsizetype k = 0; k < keyColumns.size(); ++k) {
            const int cmp = QString::compare(keys[a][k], keys[b][k], Qt::CaseSensitive);
            if (cmp != 0)
                return cmp < 0;
        }
        return false;
    });
    // Every cell is overwritten from its row's source, so the copy contributes only its size and
    // widths.
    GridData sorted = data;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            sorted.setCell(c, r, data.cell(c, order[r]));
    setGridData(sorted);
}

void TAdvStringGrid::setEnterAdvances(bool on)
{
    m_enterAdvances = on;
    // The delegate keeps its own copy of the flag because it handles Enter while an editor is
    // open; the grid handles Enter otherwise.
    if (auto *delegate = dynamic_cast<GridCellDelegate *>(itemDelegate()))
        delegate->m_advance = on;
}

void TAdvStringGrid::setMultiLineCells(bool on)
{
    m_multiLine = on;
    // Only a repaint is needed, as displayText and createEditor read the flag each time they run.
    viewport()->update();
}

void TAdvStringGrid::setLinkCells(bool on, const QColor &color)
{
    m_links = on;
    m_linkColor = color;
    // Tracking stays on while mouse resize still needs it.
    setMouseTracking(on || m_mouseResize);
    viewport()->update();
}

GridData TAdvStringGrid::gridData() const
{
    // Records the width of every column; cells without an item stay empty in the data.
    GridData data(columnCount(), rowCount());
    for (int c = 0; c < columnCount(); ++c)
        data.setWidth(c, columnWidth(c));
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (const QTableWidgetItem *it = item(r, c))
                data.setCell(c, r, it->text());
    return data;
}

void TAdvStringGrid::setGridData(const GridData &data)
{
    const bool updates = updatesEnabled();
    // Updates are paused so that filling many items repaints once. Afterwards the caller's earlier
    // setting is restored rather than forced on.
    setUpdatesEnabled(false);
    clearContents();
    // setCounts keeps at least one row and one column even for empty data.
    setCounts(data.colCount(), data.rowCount());
    for (int c = 0; c < data.colCount(); ++c)
        if (data.hasWidth(c))
            setColumnWidth(c, qMax(0, data.width(c)));
    for (int r = 0; r < data.rowCount(); ++r) {
        for (int c = 0; c < data.colCount(); ++c) {
            const QString text = data.cell(c, r);
            // Empty cells get no item, matching what setCell does.
            if (!text.isEmpty())
                setItem(r, c, new QTableWidgetItem(text));
        }
    }
    setUpdatesEnabled(updates);
}

void TAdvStringGrid::commitEditor()
{
    if (state() != EditingState)
        return;
    auto *delegate = dynamic_cast<GridCellDelegate *>(itemDelegate());
    // m_editor is a QPointer, so an editor already destroyed reads as null here.
    QWidget *editor = delegate ? delegate->m_editor.data() : nullptr;
    if (editor && !editor->isHidden()) {
        // Commits and closes as Enter does, but without moving to another cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TAdvStringGrid::advanceCell()
{
    int r = currentRow();
    int c = currentColumn();
    // With no current cell, the top-left cell becomes current.
    if (r < 0 || c < 0) {
        setCurrentCell(0, 0);
        return;
    }
    // Moves right; past the last column it wraps to column 0 of the next row, and past the last
    // row it appends a row. With 3 columns and 2 rows, row 1 column 2 becomes a new row 2 at
    // column 0.
    if (++c >= columnCount()) {
        c = 0;
        if (++r >= rowCount())
            insertRows(rowCount());
    }
    setCurrentCell(r, c);
}

void TAdvStringGrid::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Outside editing, Enter is handled here; while editing, the delegate's eventFilter takes it.
    if (m_enterAdvances && state() != EditingState && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        advanceCell();
        return;
    }
    if (m_rowKeys && state() != EditingState) {
        const int r = currentRow();
        const int c = currentColumn();
        if (key == Qt::Key_Insert && !ctrl) {
            // Inserts below the current row. With no current row, r is -1, so the row goes in at
            // the top and the current cell becomes row 0, column 0.
            insertRows(r + 1);
            setCurrentCell(r + 1, qMax(0, c));
            return;
        }
        if (key == Qt::Key_Delete && ctrl && r >= 0) {
            removeRows(r);
            return;
        }
        if (ctrl && r >= 0 && c >= 0 && (key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V)) {
            if (key == Qt::Key_V) {
                // Pasted text passes through both conversions, so LF, CR and CR LF breaks all
                // become CR LF.
                setCell(c, r, fromEditorText(toEditorText(QApplication::clipboard()->text())));
            } else {
                // Copied text uses LF breaks, the same form the editors use.
                QApplication::clipboard()->setText(toEditorText(cell(c, r)));
                if (key == Qt::Key_X)
                    setCell(c, r, QString());
            }
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

void TAdvStringGrid::setMouseResize(bool on)
{
    m_mouseResize = on;
    setMouseTracking(on || m_links);
}

int TAdvStringGrid::borderAt(const QPoint &pos, Qt::Orientation orientation) const
{
    // Pixels on each side of a border that count as grabbing it.
    constexpr int grip = 3;
    const bool horizontal = orientation == Qt::Horizontal;
    const int at = horizontal ? pos.x() : pos.y();
    const int section = horizontal ? columnAt(at) : rowAt(at);
    if (section < 0)
        return -1;
    const int start = horizontal ? columnViewportPosition(section) : rowViewportPosition(section);
    const int size = horizontal ? columnWidth(section) : rowHeight(section);
    // A point within the last grip pixels of a section is on its trailing border: for a column
    // starting at 0 and 64 wide, x = 62 gives column 0.
    if (at >= start + size - grip)
        return section;
    // Just past a border: the section before it.
    if (at < start + grip && section > 0)
        return section - 1;
    // Anywhere else inside a section, or near the leading edge of the first section, there is no
    // border.
    return -1;
}

void TAdvStringGrid::mousePressEvent(QMouseEvent *event)
{
    if (m_mouseResize && event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        // Column borders are tried first, so at a corner where both match, the column is resized.
        for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
            const int section = borderAt(pos, o);
            if (section >= 0) {
                // Records the drag start. mouseMoveEvent sizes from these values and
                // mouseReleaseEvent ends the drag.
                m_resizing = o;
                m_resizeSection = section;
                m_resizeOrigin = o == Qt::Horizontal ? pos.x() : pos.y();
                m_resizeStartSize = o == Qt::Horizontal ? columnWidth(section) : rowHeight(section);
                // The press is consumed, so it neither selects a cell nor starts an edit.
                return;
            }
        }
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (m_links && index.isValid()) {
        const QString text = cell(index.column(), index.row());
        if (isLinkText(text)) {
            if (event->button() == Qt::LeftButton) {
                // Base handling runs first so the clicked cell becomes current before the link
                // opens.
                QTableWidget::mousePressEvent(event);
                emit linkClicked(text);
                shell().openUrl(text);
                return;
            }
            if (event->button() == Qt::RightButton) {
                // A left click opens the link, so a right click is the way to edit a link cell.
                setCurrentCell(index.row(), index.column());
                if (state() != EditingState)
                    edit(index);
                return;
            }
        }
    }
    QTableWidget::mousePressEvent(event);
}

void TAdvStringGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (m_resizeSection >= 0) {
        const QPoint pos = event->position().toPoint();
        const int delta = (m_resizing == Qt::Horizontal ? pos.x() : pos.y()) - m_resizeOrigin;
        // New size is the start size plus the drag distance, never below 4: from 80 with a drag of
        // -100 it becomes 4.
        const int size = qMax(4, m_resizeStartSize + delta);
        if (m_resizing == Qt::Horizontal)
            setColumnWidth(m_resizeSection, size);
        else
            setRowHeight(m_resizeSection, size);
        // During a drag the base view gets no move events, so no drag selection happens.
        return;
    }
    // Hover only: the split cursors show over borders while no button is held.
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
        // With links off nothing else sets the cursor, so it is reset here; with links on, the
        // link check below decides.
        if (!m_links)
            viewport()->unsetCursor();
    }
    if (m_links) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && isLinkText(cell(index.column(), index.row())))
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
    }
    QTableWidget::mouseMoveEvent(event);
}

void TAdvStringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_resizeSection >= 0) {
        // Ends the drag and swallows the release that belongs to it.
        m_resizeSection = -1;
        return;
    }
    QTableWidget::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- TAdvListView

TAdvListView::TAdvListView(QWidget *parent) : QTreeWidget(parent)
{
    // Items are read-only and one row is selected at a time; the delegate keeps each row on one
    // line.
    setItemDelegate(new ListCellDelegate(this));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
}

void TAdvListView::setLinkCells(bool on, const QColor &color)
{
    m_links = on;
    m_linkColor = color;
    // Mouse tracking here serves only the link cursor.
    setMouseTracking(on);
    viewport()->update();
}

void TAdvListView::setRowHeight(int pixels)
{
    m_rowHeight = pixels;
    // Lays out the rows again so they are measured with the delegate's new size hint.
    doItemsLayout();
}

QString TAdvListView::caption(int row) const
{
    const QTreeWidgetItem *it = topLevelItem(row);
    // The caption is column 0; a missing row reads as empty.
    return it ? it->text(0) : QString();
}

QString TAdvListView::subItem(int row, int col) const
{
    const QTreeWidgetItem *it = topLevelItem(row);
    return it ? it->text(col) : QString();
}

bool TAdvListView::isChecked(int row) const
{
    const QTreeWidgetItem *it = topLevelItem(row);
    return it && it->checkState(0) == Qt::Checked;
}

void TAdvListView::setChecked(int row, bool on)
{
    // Ignored for a missing row or when check boxes are off, so no box is added to rows built
    // without one.
    if (QTreeWidgetItem *it = topLevelItem(row); it && m_checkBoxes)
        it->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

int TAdvListView::selectedRow() const
{
    const QList<QTreeWidgetItem *> items = selectedItems();
    // Under single selection the first selected item is the only one; -1 means nothing is
    // selected.
    return items.isEmpty() ? -1 : indexOfTopLevelItem(items.first());
}

void TAdvListView::clearColumnCaptions()
{
    // One header item of empty texts keeps the column count and blanks every caption at once.
    setHeaderItem(new QTreeWidgetItem(QStringList(columnCount())));
}

void TAdvListView::setListColumnWidth(int col, int width)
{
    // -1 and -2 mean size to contents. Anything lower throws, and this is checked before the
    // column index.
    if (width < -2)
        throw ERangeError(QStringLiteral("Column width %1 is out of range").arg(width));
    if (col < 0 || col >= columnCount())
        return;
    if (width < 0)
        resizeColumnToContents(col);
    else
        setColumnWidth(col, width);
}

void TAdvListView::setListData(const GridData &data)
{
    // All widths are checked before clear, so a bad width throws while the list is still
    // unchanged.
    for (int c = 0; c < data.colCount(); ++c)
        if (data.hasWidth(c) && data.width(c) < -2)
            throw ERangeError(QStringLiteral("Column width %1 of column %2 is out of range").arg(data.width(c)).arg(c));

    clear();
    // One new header item in place of one change per caption: each change relays the header
    // out, which made a list of many columns take seconds.
    const int columns = qMax(columnCount(), data.colCount());
    // The column count never shrinks. With 5 columns and 3 data columns, columns 0 to 2 get empty
    // captions and columns 3 and 4 keep theirs.
    QStringList captions(columns);
    for (int c = data.colCount(); c < columnCount(); ++c)
        captions[c] = headerItem()->text(c);
    setHeaderItem(new QTreeWidgetItem(captions));

    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_checkBoxes)
        flags |= Qt::ItemIsUserCheckable;
    QList<QTreeWidgetItem *> items;
    items.reserve(data.rowCount());
    for (int r = 0; r < data.rowCount(); ++r) {
        auto *it = new QTreeWidgetItem;
        for (int c = 0; c < data.colCount(); ++c) {
            const QString text = data.cell(c, r);
            // Only the first line of each cell is kept, since list rows are single-line.
            if (!text.isEmpty())
                it->setText(c, FirstTextLine(text));
        }
        it->setFlags(flags);
        // A checkable row needs an explicit state before Qt draws its box.
        if (m_checkBoxes)
            it->setCheckState(0, Qt::Unchecked);
        items.append(it);
    }
    // All rows are added in one call rather than one at a time.
    addTopLevelItems(items);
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
    // Base handling runs first so the row is selected before the link opens.
    QTreeWidget::mousePressEvent(event);
    if (!m_links || event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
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
    QTreeWidget::mouseMoveEvent(event);
}

// ---------------------------------------------------------------- file operations

void SaveGridTextFile(const TAdvStringGrid *grid, const QString &fileName)
{
    // Saves the grid's cells together with its column widths.
    writeGridTextFile(grid->gridData(), fileName);
}

void LoadGridTextFile(TAdvStringGrid *grid, const QString &fileName)
{
    GridData data = readGridTextFile(fileName, GridTextTarget::Grid);
    // In single-line mode, cells holding a CR are cut to their first line, so the data matches
    // what the grid shows and edits.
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
    // setListData keeps only the first line of each cell.
    list->setListData(readGridTextFile(fileName, GridTextTarget::ListView));
}
