// Reads and writes the grid text format of the engine lists, and holds a grid's cells compactly.
#include "gridtext.h"
#include "codec.h"
#include "paths.h"
#include "safewrite.h"
#include "textlines.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <vector>

namespace {
// The rows of a grid lie one after the other in one arena: at a row's offset the length of its
// block (quint32), the block, then padding to a multiple of four. A block: one byte telling how the texts are held (kNarrow: one Windows-1252 byte per
// character; kWide: UTF-16), three bytes of padding so that UTF-16 texts stay aligned, the
// end offsets of cells 0 to C-2 (quint32, counted in characters), then the texts.
constexpr char kNarrow = 'A';
constexpr char kWide = 'W';
// The format byte plus three padding bytes, so a block's end offsets start at byte 4 and the
// UTF-16 texts of a wide block start on an even byte.
constexpr qsizetype kRowHead = 4;
// Each block in the arena is preceded by its byte length, so a row's offset alone is enough to
// find the whole block.
constexpr qsizetype kLengthField = 4;

// The room a block of the given length takes in the arena.
qsizetype arenaRoom(qsizetype blockLength) { return kLengthField + ((blockLength + 3) & ~qsizetype(3)); }

// Texts follow the head and the C-1 stored end offsets; the last cell's end is never stored
// because the block size implies it. For 3 columns the texts start at byte 4 + 2*4 = 12; for 1
// column, at byte 4.
qsizetype payloadStart(int cols) { return kRowHead + qsizetype(cols - 1) * 4; }

// memcpy reads the offset without relying on the view's alignment; col must be below C-1, since
// only those offsets exist.
quint32 endOffset(QByteArrayView row, int col)
{
    quint32 v;
    memcpy(&v, row.constData() + kRowHead + qsizetype(col) * 4, 4);
    return v;
}

// Where cell col's text lies in the block: first character and length.
std::pair<qsizetype, qsizetype> cellSpan(QByteArrayView row, int cols, int col)
{
    // Cell 0 starts at 0 and every other cell at its left neighbour's end. The last cell ends
    // where the block ends, in characters: for 2 narrow columns "ab" and "cde" the block has 8 + 5
    // = 13 bytes and offset 2, so cell 1 runs from 2 to (13 - 8) / 1 = 5, a length of 3.
    const qsizetype start = col == 0 ? 0 : endOffset(row, col - 1);
    const qsizetype unit = row[0] == kWide ? 2 : 1;
    const qsizetype end = col == cols - 1 ? (row.size() - payloadStart(cols)) / unit : endOffset(row, col);
    return {start, end - start};
}

// Built once, on first use, by decoding every byte value through cp1252::decode; entry b is the
// character that byte b reads as. Function-local statics are initialised only once, even across
// threads.
const std::array<char16_t, 256> &decodeTable()
{
    static const std::array<char16_t, 256> table = [] {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString decoded = cp1252::decode(all);
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[b] = decoded[b].unicode();
        return t;
    }();
    return table;
}

// The Windows-1252 byte of a character, or -1.
int narrowByte(char16_t u)
{
    // Windows-1252 agrees with Latin-1 below 0x80 and from 0xA0 to 0xFF, so those characters are
    // their own byte; only 0x80 to 0x9F need a search in the table. A character found nowhere
    // gives -1, which makes encodeRow store its row wide.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    const auto &table = decodeTable();
    for (int b = 0x80; b < 0xA0; ++b)
        if (table[b] == u)
            return b;
    return -1;
}

// One character per byte, each mapped through the table, so the result is exactly size characters
// long.
QString decodeNarrow(const char *data, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    QChar *d = out.data();
    const auto &table = decodeTable();
    for (qsizetype i = 0; i < size; ++i)
        d[i] = QChar(table[static_cast<unsigned char>(data[i])]);
    return out;
}

// An empty block stands for a row whose cells are all empty. Wide texts are copied as UTF-16 units
// from start * 2, narrow ones are expanded byte by byte.
QString cellOf(QByteArrayView row, int cols, int col)
{
    if (row.isEmpty())
        return {};
    const auto [start, length] = cellSpan(row, cols, col);
    if (length == 0)
        return {};
    const char *payload = row.constData() + payloadStart(cols);
    if (row[0] == kWide) {
        QString out(length, Qt::Uninitialized);
        memcpy(out.data(), payload + start * 2, size_t(length) * 2);
        return out;
    }
    return decodeNarrow(payload + start, length);
}

// A row is narrow only if every character of every cell has a Windows-1252 byte; a single
// character without one makes the whole row wide. For cells "ab" and "" the result is narrow, 10
// bytes long (head 8 plus 2), with offset 0 holding 2.
QByteArray encodeRow(const QList<QString> &cells)
{
    const int cols = int(cells.size());
    qsizetype total = 0;
    bool narrow = true;
    for (const QString &text : cells) {
        total += text.size();
        for (QChar ch : text)
            if (narrow && narrowByte(ch.unicode()) < 0)
                narrow = false;
    }
    // A row of empty texts gets no block at all, so storeRow marks it with -1 instead of spending
    // arena room on it.
    if (total == 0)
        return {};
    const qsizetype unit = narrow ? 1 : 2;
    QByteArray row(payloadStart(cols) + total * unit, Qt::Uninitialized);
    char *d = row.data();
    d[0] = narrow ? kNarrow : kWide;
    // Zeroed so that rows with the same texts are byte for byte equal, which operator== relies on.
    d[1] = d[2] = d[3] = 0;
    char *out = d + payloadStart(cols);
    quint32 at = 0;
    for (int c = 0; c < cols; ++c) {
        const QString &text = cells[c];
        if (narrow) {
            for (QChar ch : text)
                *out++ = char(narrowByte(ch.unicode()));
        } else {
            memcpy(out, text.constData(), size_t(text.size()) * 2);
            out += text.size() * 2;
        }
        // Offsets are running totals in characters, never in bytes, so they read the same for
        // narrow and wide rows.
        at += quint32(text.size());
        if (c < cols - 1)
            memcpy(d + kRowHead + qsizetype(c) * 4, &at, 4);
    }
    return row;
}

// Always returns cols texts, empty ones for a row with no block, so callers can index or resize
// the list freely.
QList<QString> decodeRow(QByteArrayView row, int cols)
{
    QList<QString> cells(cols);
    if (!row.isEmpty())
        for (int c = 0; c < cols; ++c)
            cells[c] = cellOf(row, cols, c);
    return cells;
}
} // namespace

// resize sets the counts, raising each to at least 1.
GridData::GridData(int columns, int rows)
{
    resize(columns, rows);
}

// m_rowAt holds a row's offset of its length field in the arena, or -1 for a row with no block.
// The returned view points into m_arena and goes stale once the arena grows or is compacted.
QByteArrayView GridData::rowBlock(int row) const
{
    const qint64 at = m_rowAt[row];
    if (at < 0)
        return {};
    quint32 length;
    memcpy(&length, m_arena.constData() + at, 4);
    return QByteArrayView(m_arena.constData() + at + kLengthField, length);
}

// The new block must not point into m_arena, since compacting or growing it would move the bytes
// under the view. The old block is only counted as garbage; it stays in the arena until the next
// compaction.
void GridData::storeRow(int row, QByteArrayView block)
{
    if (const QByteArrayView old = rowBlock(row); !old.isEmpty())
        m_garbage += arenaRoom(old.size());
    // Storing an empty block just marks the row as holding nothing.
    if (block.isEmpty()) {
        m_rowAt[row] = -1;
        return;
    }
    // Rows rewritten by edits leave their old blocks behind; past half the arena they are
    // dropped in one pass.
    if (m_garbage > 4096 && m_garbage * 2 > m_arena.size())
        compact();
    // Blocks are only ever appended; the row's offset moves to the new copy.
    const qint64 at = m_arena.size();
    const quint32 length = quint32(block.size());
    // arenaRoom rounds the block up to a multiple of four, so every length field and block stays
    // four-aligned from the arena start: a 13-byte block takes 4 + 16 = 20 bytes.
    m_arena.resize(at + arenaRoom(block.size()));
    char *d = m_arena.data() + at;
    memcpy(d, &length, 4);
    memcpy(d + kLengthField, block.data(), size_t(block.size()));
    m_rowAt[row] = at;
}

// The first loop sums the room of the live rows so that the new arena is allocated once; the
// second copies each row's length field, block and padding in row order and rewrites the offsets.
// Rows that share a block, as pickRows can make, each get their own copy.
void GridData::compact()
{
    QByteArray arena;
    qsizetype room = 0;
    for (int r = 0; r < m_rows; ++r)
        if (m_rowAt[r] >= 0)
            room += arenaRoom(rowBlock(r).size());
    arena.reserve(room);
    for (int r = 0; r < m_rows; ++r) {
        if (m_rowAt[r] < 0)
            continue;
        const QByteArrayView block = rowBlock(r);
        const qint64 at = arena.size();
        arena.append(m_arena.constData() + m_rowAt[r], arenaRoom(block.size()));
        m_rowAt[r] = at;
    }
    m_arena = std::move(arena);
    m_garbage = 0;
}

// Counts are raised to at least 1. Removed rows are dropped from m_rowAt; a change of column count
// re-encodes every surviving row. New rows have no block, and new columns get the default width
// with the set flag off.
void GridData::resize(int columns, int rows)
{
    columns = qMax(1, columns);
    rows = qMax(1, rows);
    if (columns == m_cols && rows == m_rows && m_rowAt.size() == rows)
        return;
    // Marking the whole arena as garbage forces the compaction at the end, which drops the blocks
    // of the cut rows and recounts everything.
    if (rows < m_rows)
        m_garbage += m_arena.size(); // recounted below when compacting
    m_rowAt.resize(rows, -1);
    // Only the rows that survive are re-encoded below.
    m_rows = qMin(m_rows, rows);
    if (columns != m_cols) {
        // The copy keeps the old arena readable while m_arena is cleared and refilled.
        const GridData old = *this;
        m_arena.clear();
        m_garbage = 0;
        for (int r = 0; r < m_rows; ++r) {
            if (m_rowAt[r] < 0)
                continue;
            // m_cols is still the old count here, which decodeRow needs to find the cells; it
            // changes only once every row is re-encoded. Cells past the new count are dropped, new
            // ones are empty.
            QList<QString> cells = decodeRow(old.rowBlock(r), m_cols);
            cells.resize(columns);
            // Cleared first so that storeRow does not read the old offset out of the now empty
            // arena.
            m_rowAt[r] = -1;
            storeRow(r, encodeRow(cells));
        }
    }
    m_rows = rows;
    m_widths.resize(columns, kDefaultWidth);
    m_widthSet.resize(columns, false);
    m_cols = columns;
    if (m_garbage > 0)
        compact();
}

// Out-of-range columns are ignored. The set flag is compared by operator==, so setting a width
// equal to the default still changes equality.
void GridData::setWidth(int col, int width)
{
    if (col >= 0 && col < m_cols) {
        m_widths[col] = width;
        m_widthSet[col] = true;
    }
}

// Out-of-range cells read as empty rather than failing.
QString GridData::cell(int col, int row) const
{
    if (col < 0 || col >= m_cols || row < 0 || row >= m_rows)
        return {};
    return cellOf(rowBlock(row), m_cols, col);
}

// Answers from the block's offsets alone, without decoding any text.
bool GridData::isCellEmpty(int col, int row) const
{
    if (col < 0 || col >= m_cols || row < 0 || row >= m_rows || m_rowAt[row] < 0)
        return true;
    return cellSpan(rowBlock(row), m_cols, col).second == 0;
}

// Out-of-range cells are ignored, and an empty text in a row with no block changes nothing.
// Otherwise the whole row is decoded, changed and re-encoded, leaving its old block as garbage;
// emptying a row's last non-empty cell removes its block.
void GridData::setCell(int col, int row, const QString &text)
{
    if (col < 0 || col >= m_cols || row < 0 || row >= m_rows)
        return;
    if (text.isEmpty() && m_rowAt[row] < 0)
        return;
    QList<QString> cells = decodeRow(rowBlock(row), m_cols);
    cells[col] = text;
    storeRow(row, encodeRow(cells));
}

// Row and column counts stay; every row loses its block and the arena is released at once.
void GridData::clearCells()
{
    m_rowAt = QList<qint64>(m_rows, -1);
    m_arena = QByteArray();
    m_garbage = 0;
}

// The position is clamped to 0 to m_rows, so a large value appends; the new rows hold no block and
// the arena is untouched.
void GridData::insertRows(int row, int count)
{
    if (count <= 0)
        return;
    row = qBound(0, row, m_rows);
    m_rowAt.insert(row, count, -1);
    m_rows += count;
}

// Out-of-range starts and non-positive counts are ignored; the count is clipped, so removing 10
// rows at row 3 of 5 removes 2. Removed blocks only become garbage.
void GridData::removeRows(int row, int count)
{
    if (row < 0 || row >= m_rows || count <= 0)
        return;
    count = qMin(count, m_rows - row);
    if (count >= m_rows) {
        clearCells();
        m_rowAt = QList<qint64>(1, -1);
        m_rows = 1;
        return;
    }
    for (int r = row; r < row + count; ++r)
        if (m_rowAt[r] >= 0)
            m_garbage += arenaRoom(rowBlock(r).size());
    m_rowAt.remove(row, count);
    m_rows -= count;
}

// Row i of the result is row rows[i] of this grid, sharing the same arena; unknown indices and
// rows with no block give empty rows, and an empty list gives one empty row.
GridData GridData::pickRows(const QList<int> &rows) const
{
    GridData out = *this;
    out.m_rows = qMax(1, int(rows.size()));
    QList<qint64> at(out.m_rows, -1);
    qsizetype live = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i] >= 0 && rows[i] < m_rows && m_rowAt[rows[i]] >= 0) {
            at[i] = m_rowAt[rows[i]];
            live += arenaRoom(rowBlock(rows[i]).size());
        }
    }
    out.m_rowAt = std::move(at);
    // A row picked twice shares its block; the count is only a hint for compacting.
    out.m_garbage = qMax<qsizetype>(0, m_arena.size() - live);
    return out;
}

// Rows are compared by their block bytes, not by their offsets, so grids with the same texts but a
// different arena layout or garbage are equal.
bool operator==(const GridData &a, const GridData &b)
{
    if (a.m_cols != b.m_cols || a.m_rows != b.m_rows || a.m_widths != b.m_widths || a.m_widthSet != b.m_widthSet)
        return false;
    for (int r = 0; r < a.m_rows; ++r)
        if (a.rowBlock(r) != b.rowBlock(r))
            return false;
    return true;
}

namespace {
// A text as the codes the list file holds: Windows-1252 bytes as they are, characters the
// code page lacks after all of them.
QString sortKey(QByteArrayView row, int cols, int col)
{
    // Narrow rows keep their bytes as character codes through fromLatin1, so comparing keys
    // compares the bytes of the file. In wide rows each character with a Windows-1252 byte becomes
    // that byte's code, so it sorts as it would in a narrow row.
    if (row.isEmpty())
        return {};
    const auto [start, length] = cellSpan(row, cols, col);
    const char *payload = row.constData() + payloadStart(cols);
    if (row[0] == kNarrow)
        return QString::fromLatin1(payload + start, length);
    QString key = cellOf(row, cols, col);
    for (QChar &ch : key) {
        const int b = narrowByte(ch.unicode());
        if (b >= 0)
            ch = QChar(char16_t(b));
    }
    return key;
}
} // namespace

// The chosen column, clamped into range, is compared first, then the others from the left. Keys
// are built once, row by row, so the comparator never decodes a block. CaseSensitive comparison
// goes by UTF-16 code units, so 'Z' sorts before 'a' and an empty text sorts first: column texts
// "b", "B", "" give the order 2, 1, 0. Entry i of the result is the old index of new row i.
QList<int> GridData::sortedOrder(int column) const
{
    column = qBound(0, column, m_cols - 1);
    QList<int> keyColumns{column};
    for (int c = 0; c < m_cols; ++c)
        if (c != column)
            keyColumns.append(c);
    const qsizetype k = keyColumns.size();
    QList<QString> keys(qsizetype(m_rows) * k);
    for (int r = 0; r < m_rows; ++r)
        for (qsizetype i = 0; i < k; ++i)
            keys[r * k + i] = sortKey(rowBlock(r), m_cols, keyColumns[i]);
    QList<int> order(m_rows);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (qsizetype i = 0; i < k; ++i) {
            const int cmp = QString::compare(keys[a * k + i], keys[b * k + i], Qt::CaseSensitive);
            if (cmp != 0)
                return cmp < 0;
        }
        return false;
    });
    return order;
}

// CR becomes TAB and LF becomes BS so that a cell fits on one line of the file; a tab or backspace
// already in the text reads back as CR or LF.
QString EscapeCellText(const QString &text)
{
    QString out = text;
    for (QChar &ch : out) {
        if (ch == QLatin1Char('\r'))
            ch = QLatin1Char('\t');
        else if (ch == QLatin1Char('\n'))
            ch = QLatin1Char('\b');
    }
    return out;
}

// Only CR ends a line: "a\r\nb" gives "a", while a lone LF stays inside the first line.
QString FirstTextLine(const QString &text)
{
    const qsizetype cr = text.indexOf(QLatin1Char('\r'));
    return cr < 0 ? text : text.left(cr);
}

namespace {
void unescapeInPlace(QString &text)
{
    for (QChar &ch : text) {
        if (ch == QLatin1Char('\t'))
            ch = QLatin1Char('\r');
        else if (ch == QLatin1Char('\b'))
            ch = QLatin1Char('\n');
    }
}
} // namespace

// With keepAllLines off only the first line is returned, as a list view shows it.
QString UnescapeCellText(const QString &text, bool keepAllLines)
{
    QString out = text;
    unescapeInPlace(out);
    return keepAllLines ? out : FirstTextLine(out);
}

namespace {
// Returns the digit's value in base 16; the caller rejects values not below its base.
int hexDigit(char16_t u)
{
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The two overloads let one parser read both QString fields and raw file bytes.
char16_t unitAt(QStringView v, qsizetype i) { return v[i].unicode(); }
// Windows-1252 bytes: the digits, signs and letters that count here are ASCII.
char16_t unitAt(QByteArrayView v, qsizetype i) { return static_cast<unsigned char>(v[i]); }

// Leading spaces are skipped, then an optional sign, or a "$", "x", "X" or "0x" prefix selecting
// base 16, then digits up to the first character that is not one; trailing text is allowed. "
// 12abc" gives 12 and "$1F" gives 31, both with ok set. An empty, all-space or digitless field, or
// a value past the int range, gives 0 with ok cleared.
template <typename View>
int textToInt(View field, bool *ok)
{
    if (ok)
        *ok = false;
    qsizetype i = 0;
    const qsizetype n = field.size();
    while (i < n && unitAt(field, i) == ' ')
        ++i;
    if (i >= n)
        return 0;
    bool negative = false;
    int base = 10;
    const char16_t first = unitAt(field, i);
    if (first == '+' || first == '-') {
        negative = first == '-';
        ++i;
    } else if (first == '$' || first == 'x' || first == 'X') {
        base = 16;
        ++i;
    } else if (first == '0' && i + 1 < n && (unitAt(field, i + 1) == 'x' || unitAt(field, i + 1) == 'X')) {
        base = 16;
        i += 2;
    }
    // One past the largest magnitude, so that -2147483648 still fits.
    constexpr qint64 kLimit = qint64(1) << 31;
    qint64 value = 0;
    bool digits = false;
    for (; i < n; ++i) {
        const int d = hexDigit(unitAt(field, i));
        if (d < 0 || d >= base)
            break;
        value = value * base + d;
        digits = true;
        // Stopping as soon as the limit is passed keeps value from overflowing qint64 on long
        // digit runs.
        if (value > kLimit)
            return 0;
    }
    if (!digits)
        return 0;
    const bool toEnd = i == n;
    if (negative && toEnd)
        value = -value;
    // 2147483648 passes the loop's limit but is refused here; only its negative form fits an int.
    if (value > std::numeric_limits<int>::max())
        return 0;
    if (ok)
        *ok = true;
    return int(value);
}
} // namespace

// ok, when given, tells whether a number was read in full range.
int GridTextToInt(QStringView field, bool *ok)
{
    return textToInt(field, ok);
}

int GridTextToInt(QStringView field)
{
    return textToInt(field, nullptr);
}

namespace {
// List view loads raise EAdvListViewError, every other target EAdvGridError, so callers can tell
// the two apart.
[[noreturn]] void raise(GridTextTarget target, const QString &message)
{
    if (target == GridTextTarget::ListView)
        throw EAdvListViewError(message);
    throw EAdvGridError(message);
}

QString noData(const QString &fileName)
{
    return QStringLiteral("File contains no data or corrupt file ") + fileName;
}
} // namespace

// Empty when the counts fit. The cell count is multiplied in 64 bits, so large counts cannot
// overflow before the check. Reading treats an oversized header as a corrupt file; writing raises
// this message.
QString gridLimitsError(int columns, int rows)
{
    if (columns > gridlimits::kMaxColumns || rows > gridlimits::kMaxRows || qint64(columns) * rows > gridlimits::kMaxCells)
        return QStringLiteral("The list has %1 columns and %2 rows. A list can hold at most %3 columns, %4 rows and "
                              "%5 cells: remove rows or columns and save again.")
            .arg(columns)
            .arg(rows)
            .arg(gridlimits::kMaxColumns)
            .arg(gridlimits::kMaxRows)
            .arg(gridlimits::kMaxCells);
    return {};
}

// Reads the text image straight from its bytes: cell texts stay Windows-1252 bytes in the
// row blocks, so a list of a million cells is never held as a whole in UTF-16.
class GridTextReader
{
public:
    // Ctrl-Z ends the data, so anything after it is ignored.
    static GridData read(const QByteArray &bytes, const QString &fileName, GridTextTarget target, QString *rangeError)
    {
        const char *p = bytes.constData();
        qsizetype end = bytes.indexOf('\x1a');
        if (end < 0)
            end = bytes.size();
        qsizetype pos = 0;
        // The next line, as the one line reader splits them.
        auto nextLine = [&](QByteArrayView *line) {
            if (pos >= end)
                return false;
            const void *cr = memchr(p + pos, '\r', size_t(end - pos));
            const qsizetype stop = cr ? static_cast<const char *>(cr) - p : end;
            *line = QByteArrayView(p + pos, stop - pos);
            pos = stop;
            if (pos < end) {
                ++pos;
                if (pos < end && p[pos] == '\n')
                    ++pos;
            }
            return true;
        };

        QByteArrayView line;
        // The first line must be the header "columns,rows"; a missing or empty one means no data.
        if (!nextLine(&line) || line.isEmpty())
            raise(target, noData(fileName));
        const qsizetype comma = line.indexOf(',');
        const int cols = textToInt(comma < 0 ? line : line.first(comma), nullptr);
        // Without a comma the row count is 0, which the next check rejects.
        const int rows = comma < 0 ? 0 : textToInt(line.sliced(comma + 1), nullptr);
        if (cols <= 0 || rows <= 0 || !gridLimitsError(cols, rows).isEmpty())
            raise(target, noData(fileName));

        // Where each cell line's text starts; it runs to the line end. Reserved in one go: a
        // doubling vector would hold twice the room, and the old room besides, at its peak.
        struct Cell
        {
            int row;
            int col;
            qsizetype at;
        };
        std::vector<Cell> cells;
        {
            // Every cell line after the header ends in a CR except perhaps the last, so counting
            // CRs plus one bounds the number of cells.
            qsizetype lines = 0;
            for (const char *q = p + pos; (q = static_cast<const char *>(memchr(q, '\r', size_t(p + end - q)))); ++q)
                ++lines;
            cells.reserve(size_t(lines) + 1);
        }
        bool inOrder = true;
        // Grid loads accept any width; list views refuse widths below -2.
        const bool checkListWidths = target != GridTextTarget::Grid;
        GridData grid(cols, rows);
        while (nextLine(&line)) {
            const qsizetype c1 = line.indexOf(',');
            if (line.startsWith("cw")) {
                // A width line without a comma names no width; the column field is the text
                // from the fourth character to the comma ("cw ,77" and "cw1,77" name column 0).
                if (c1 < 0)
                    continue;
                const int col = textToInt(c1 > 3 ? line.sliced(3, c1 - 3) : QByteArrayView(), nullptr);
                if (col < 0 || col >= cols)
                    continue;
                const int width = textToInt(line.sliced(c1 + 1), nullptr);
                if (checkListWidths && width < -2) {
                    const QString message = QStringLiteral("Column width %1 of column %2 is out of range in file %3")
                                                .arg(width)
                                                .arg(col)
                                                .arg(fileName);
                    // With a place for the message, reading stops at this line and keeps what was
                    // read so far; without one, ERangeError is thrown and nothing is returned.
                    if (!rangeError)
                        throw ERangeError(message);
                    *rangeError = message;
                    break;
                }
                grid.setWidth(col, width);
                continue;
            }
            // Lines the writer never makes (no second comma, an index field without a number)
            // would otherwise land in column 0 or row 0: they change nothing.
            if (c1 < 0)
                continue;
            const qsizetype c2 = line.indexOf(',', c1 + 1);
            if (c2 < 0)
                continue;
            bool colOk = false;
            bool rowOk = false;
            const int col = textToInt(line.first(c1), &colOk);
            const int row = textToInt(line.sliced(c1 + 1, c2 - c1 - 1), &rowOk);
            if (!colOk || !rowOk || col < 0 || col >= cols || row < 0 || row >= rows)
                continue;
            // Only a row number below the previous one forces the sort below; the sort is stable,
            // so lines for one cell keep their file order and the later line still wins.
            if (!cells.empty() && row < cells.back().row)
                inOrder = false;
            // Only the offset of the text after the second comma is kept; the text itself stays in
            // the file bytes until the arena is filled.
            cells.push_back({row, col, line.data() + c2 + 1 - p});
        }
        if (!inOrder)
            std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) { return a.row < b.row; });

        // Later lines for the same cell overwrite earlier ones.
        auto lengthOf = [&](const Cell &c) {
            const void *cr = memchr(p + c.at, '\r', size_t(end - c.at));
            return (cr ? static_cast<const char *>(cr) - p : end) - c.at;
        };
        // slot[c] points to the winning line for column c of the row being built, and length[c] to
        // its text length.
        std::vector<const Cell *> slot(size_t(cols), nullptr);
        std::vector<qsizetype> length(size_t(cols), 0);
        const qsizetype head = payloadStart(cols);
        // Two passes: the first sizes the arena, so that it is allocated once and exactly.
        for (int pass = 0; pass < 2; ++pass) {
            qsizetype room = 0;
            for (size_t i = 0; i < cells.size();) {
                const int row = cells[i].row;
                size_t j = i;
                // A later line for the same column replaces the earlier pointer, so the last line
                // in the file wins.
                for (; j < cells.size() && cells[j].row == row; ++j)
                    slot[size_t(cells[j].col)] = &cells[j];
                qsizetype total = 0;
                for (size_t k = i; k < j; ++k) {
                    const size_t c = size_t(cells[k].col);
                    // Lines that lost to a later one for the same column are skipped.
                    if (slot[c] == &cells[k]) {
                        length[c] = lengthOf(cells[k]);
                        total += length[c];
                    }
                }
                // A row whose texts are all empty gets no block, as encodeRow does.
                if (total > 0 && pass == 0) {
                    room += arenaRoom(head + total);
                } else if (total > 0) {
                    // The reader fills the arena directly, always narrow, with the bytes of the
                    // file taken as Windows-1252 characters; TAB and BS are turned back into CR
                    // and LF as they are copied.
                    const qint64 blockAt = grid.m_arena.size();
                    grid.m_arena.resize(blockAt + arenaRoom(head + total));
                    char *d = grid.m_arena.data() + blockAt;
                    const quint32 blockLength = quint32(head + total);
                    memcpy(d, &blockLength, 4);
                    d += kLengthField;
                    d[0] = kNarrow;
                    d[1] = d[2] = d[3] = 0;
                    char *out = d + head;
                    quint32 at = 0;
                    for (int c = 0; c < cols; ++c) {
                        if (const Cell *cell = slot[size_t(c)]) {
                            const char *from = p + cell->at;
                            const qsizetype n = length[size_t(c)];
                            for (qsizetype k = 0; k < n; ++k) {
                                const char ch = from[k];
                                *out++ = ch == '\t' ? '\r' : ch == '\b' ? '\n' : ch;
                            }
                            at += quint32(n);
                        }
                        // Running totals, as in encodeRow; columns without a line add nothing and
                        // so read as empty.
                        if (c < cols - 1)
                            memcpy(d + kRowHead + qsizetype(c) * 4, &at, 4);
                    }
                    grid.m_rowAt[row] = blockAt;
                }
                // Cleared so that the next row starts with no winners.
                for (size_t k = i; k < j; ++k)
                    slot[size_t(cells[k].col)] = nullptr;
                i = j;
            }
            // After the sizing pass the arena is reserved at its exact final size, so the second
            // pass never reallocates.
            if (pass == 0)
                grid.m_arena.reserve(room);
        }
        return grid;
    }
};

GridData parseGridText(const QByteArray &bytes, const QString &fileName, GridTextTarget target, QString *rangeError)
{
    return GridTextReader::read(bytes, fileName, target, rangeError);
}

// A folder is reported as such, and both a failed open and a failed read are reported as the file
// not being found.
GridData readGridTextFile(const QString &fileName, GridTextTarget target, QString *rangeError)
{
    // Messages name the file as it is on disk, with "/" throughout.
    const QString path = resolvePath(fileName);
    QByteArray bytes;
    {
        QFile f(path);
        // A folder cannot be opened as a file either, but it is there: "not found" would send the
        // user looking for something that exists.
        if (QFileInfo(path).isDir())
            raise(target, path + QStringLiteral(" is a folder, not a file"));
        if (!f.open(QIODevice::ReadOnly))
            raise(target, QStringLiteral("File ") + path + QStringLiteral(" not found"));
        bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            raise(target, QStringLiteral("File ") + path + QStringLiteral(" not found"));
    }
    return parseGridText(bytes, path, target, rangeError);
}

// Writes the header, one "cw" line per column and one "column,row,text" line per non-empty cell in
// row order; empty cells are left out, and reading leaves them empty. A 2 by 1 grid holding "a" in
// cell 0 gives "2,1", two width lines and "0,0,a", each ending in CR LF.
QByteArray gridTextBytes(const GridData &grid)
{
    const int cols = grid.colCount();
    const int rows = grid.rowCount();
    if (const QString tooLarge = gridLimitsError(cols, rows); !tooLarge.isEmpty())
        throw Exception(tooLarge);
    QByteArray out;
    out += QByteArray::number(cols) + ',' + QByteArray::number(rows) + "\r\n";
    for (int c = 0; c < cols; ++c)
        out += "cw " + QByteArray::number(c) + ',' + QByteArray::number(grid.width(c)) + "\r\n";
    auto ctrlZ = [](int c, int r) {
        return Exception(QStringLiteral("The cell in column %1, row %2 holds the character Ctrl-Z (26), which "
                                        "would cut the list short when it is read again. Remove it and save again.")
                             .arg(c)
                             .arg(r));
    };
    const qsizetype head = payloadStart(cols);
    for (int r = 0; r < rows; ++r) {
        const QByteArrayView row = grid.rowBlock(r);
        if (row.isEmpty())
            continue;
        // Narrow texts are copied as their stored bytes; wide ones are checked for Ctrl-Z as
        // characters, then encoded to Windows-1252 and checked again as bytes.
        const bool narrow = row[0] == kNarrow;
        for (int c = 0; c < cols; ++c) {
            const auto [start, length] = cellSpan(row, cols, c);
            if (length == 0)
                continue;
            QByteArray text;
            if (narrow) {
                text = QByteArray(row.constData() + head + start, length);
            } else {
                const QString wide = cellOf(row, cols, c);
                // A Ctrl-Z would end reading at that point, so it is refused rather than written.
                if (wide.contains(QChar(26)))
                    throw ctrlZ(c, r);
                text = cp1252::encode(wide);
            }
            if (text.contains('\x1a'))
                throw ctrlZ(c, r);
            // The same escape as EscapeCellText, so every cell takes exactly one line of the file.
            for (char &ch : text) {
                if (ch == '\r')
                    ch = '\t';
                else if (ch == '\n')
                    ch = '\b';
            }
            out += QByteArray::number(c) + ',' + QByteArray::number(r) + ',' + text + "\r\n";
        }
    }
    return out;
}

// The whole text is built before writeFileSafely is called, so a limits or Ctrl-Z exception is
// raised before the file is touched.
void writeGridTextFile(const GridData &grid, const QString &fileName)
{
    writeFileSafely(fileName, gridTextBytes(grid));
}
