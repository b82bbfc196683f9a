#include "gridtext.h"
#include "codec.h"
#include "paths.h"
#include "safewrite.h"
#include "textlines.h"

#include <QFile>

GridData::GridData(int columns, int rows)
{
    resize(columns, rows);
}

void GridData::resize(int columns, int rows)
{
    columns = qMax(1, columns);
    rows = qMax(1, rows);
    if (columns == m_cols && rows == m_rows && !m_cells.isEmpty())
        return;
    QList<QString> cells(qsizetype(columns) * rows);
    if (!m_cells.isEmpty()) {
        for (int r = 0; r < qMin(rows, m_rows); ++r)
            for (int c = 0; c < qMin(columns, m_cols); ++c)
                cells[qsizetype(r) * columns + c] = m_cells[qsizetype(r) * m_cols + c];
    }
    m_cells = std::move(cells);
    m_widths.resize(columns, kDefaultWidth);
    m_widthSet.resize(columns, false);
    m_cols = columns;
    m_rows = rows;
}

void GridData::setWidth(int col, int width)
{
    if (col >= 0 && col < m_cols) {
        m_widths[col] = width;
        m_widthSet[col] = true;
    }
}

QString GridData::cell(int col, int row) const
{
    if (col < 0 || col >= m_cols || row < 0 || row >= m_rows)
        return {};
    return m_cells[qsizetype(row) * m_cols + col];
}

void GridData::setCell(int col, int row, const QString &text)
{
    if (col >= 0 && col < m_cols && row >= 0 && row < m_rows)
        m_cells[qsizetype(row) * m_cols + col] = text;
}

void GridData::clearCells()
{
    for (QString &s : m_cells)
        s.clear();
}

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

QString UnescapeCellText(const QString &text, bool keepAllLines)
{
    QString out = text;
    unescapeInPlace(out);
    return keepAllLines ? out : FirstTextLine(out);
}

namespace {
int hexDigit(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}
} // namespace

int GridTextToInt(QStringView field, bool *ok)
{
    if (ok)
        *ok = false;
    qsizetype i = 0;
    const qsizetype n = field.size();
    while (i < n && field[i] == QLatin1Char(' '))
        ++i;
    if (i >= n)
        return 0;
    bool negative = false;
    int base = 10;
    if (field[i] == QLatin1Char('+') || field[i] == QLatin1Char('-')) {
        negative = field[i] == QLatin1Char('-');
        ++i;
    } else if (field[i] == QLatin1Char('$') || field[i] == QLatin1Char('x') || field[i] == QLatin1Char('X')) {
        base = 16;
        ++i;
    } else if (field[i] == QLatin1Char('0') && i + 1 < n
               && (field[i + 1] == QLatin1Char('x') || field[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // One past the largest magnitude, so that -2147483648 still fits.
    constexpr qint64 kLimit = qint64(1) << 31;
    qint64 value = 0;
    bool digits = false;
    for (; i < n; ++i) {
        const int d = hexDigit(field[i]);
        if (d < 0 || d >= base)
            break;
        value = value * base + d;
        digits = true;
        if (value > kLimit)
            return 0;
    }
    if (!digits)
        return 0;
    const bool toEnd = i == n;
    if (negative && toEnd)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return 0;
    if (ok)
        *ok = true;
    return int(value);
}

int GridTextToInt(QStringView field)
{
    return GridTextToInt(field, nullptr);
}

namespace {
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

GridData parseGridText(const QByteArray &bytes, const QString &fileName, GridTextTarget target)
{
    const QStringList lines = splitTextLines(cp1252::decode(bytes));
    if (lines.isEmpty() || lines.first().isEmpty())
        raise(target, noData(fileName));

    const QString &first = lines.first();
    const qsizetype comma = first.indexOf(QLatin1Char(','));
    const QStringView head(first);
    const int cols = GridTextToInt(comma < 0 ? head : head.left(comma));
    const int rows = comma < 0 ? 0 : GridTextToInt(head.mid(comma + 1));
    if (cols <= 0 || rows <= 0 || cols > gridlimits::kMaxColumns || rows > gridlimits::kMaxRows
        || qint64(cols) * rows > gridlimits::kMaxCells)
        raise(target, noData(fileName));

    const bool checkListWidths = target != GridTextTarget::Grid;
    GridData grid(cols, rows);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringView line(lines[i]);
        const qsizetype c1 = line.indexOf(QLatin1Char(','));
        if (line.startsWith(QLatin1String("cw"))) {
            // A width line without a comma names no width.
            if (c1 < 0)
                continue;
            bool ok = false;
            const int col = GridTextToInt(c1 > 3 ? line.mid(3, c1 - 3) : QStringView(), &ok);
            if (!ok || col < 0 || col >= cols)
                continue;
            const int width = GridTextToInt(line.mid(c1 + 1));
            if (checkListWidths && width < -2)
                throw ERangeError(QStringLiteral("Column width %1 of column %2 is out of range in file %3")
                                      .arg(width)
                                      .arg(col)
                                      .arg(fileName));
            grid.setWidth(col, width);
            continue;
        }
        // Lines the writer never makes (no second comma, an index field without a number)
        // would otherwise land in column 0 or row 0: they change nothing.
        if (c1 < 0)
            continue;
        const qsizetype c2 = line.indexOf(QLatin1Char(','), c1 + 1);
        if (c2 < 0)
            continue;
        bool colOk = false;
        bool rowOk = false;
        const int col = GridTextToInt(line.left(c1), &colOk);
        const int row = GridTextToInt(line.mid(c1 + 1, c2 - c1 - 1), &rowOk);
        if (!colOk || !rowOk || col < 0 || col >= cols || row < 0 || row >= rows)
            continue;
        QString text = line.mid(c2 + 1).toString();
        unescapeInPlace(text);
        grid.setCell(col, row, text);
    }
    return grid;
}

GridData readGridTextFile(const QString &fileName, GridTextTarget target)
{
    QFile f(resolvePath(fileName));
    if (!f.open(QIODevice::ReadOnly))
        raise(target, QStringLiteral("File ") + fileName + QStringLiteral(" not found"));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        raise(target, QStringLiteral("File ") + fileName + QStringLiteral(" not found"));
    f.close();
    return parseGridText(bytes, fileName, target);
}

QByteArray gridTextBytes(const GridData &grid)
{
    QString out;
    const QLatin1String lineEnd("\r\n");
    out += QString::number(grid.colCount()) + QLatin1Char(',') + QString::number(grid.rowCount()) + lineEnd;
    for (int c = 0; c < grid.colCount(); ++c)
        out += QLatin1String("cw ") + QString::number(c) + QLatin1Char(',') + QString::number(grid.width(c)) + lineEnd;
    for (int r = 0; r < grid.rowCount(); ++r) {
        for (int c = 0; c < grid.colCount(); ++c) {
            const QString text = grid.cell(c, r);
            if (text.isEmpty())
                continue;
            if (text.contains(QChar(26)))
                throw Exception(QStringLiteral("The cell in column %1, row %2 holds the character Ctrl-Z (26), which "
                                               "would cut the list short when it is read again. Remove it and save again.")
                                    .arg(c)
                                    .arg(r));
            out += QString::number(c) + QLatin1Char(',') + QString::number(r) + QLatin1Char(',') + EscapeCellText(text)
                 + lineEnd;
        }
    }
    return cp1252::encode(out);
}

void writeGridTextFile(const GridData &grid, const QString &fileName)
{
    writeFileSafely(fileName, gridTextBytes(grid));
}
