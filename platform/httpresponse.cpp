// The reading of an HTTP/1.1 response from the bytes a server sent: its head, its body in bounded
// pieces, and every bound on what a server may make the client hold.
#include "httpresponse.h"

#include <algorithm>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The value of a length written in digits of the base, leading zeros and all; -1 when there are
// no digits, another character, or a value past max. One pass, whatever the number of zeros.
qint64 lengthValue(QByteArrayView digits, int base, qint64 max)
{
    if (digits.isEmpty())
        return -1;
    qint64 value = 0;
    for (const char c : digits) {
        const int digit = isDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : base;
        if (digit >= base || value > (max - digit) / base)
            return -1;
        value = value * base + digit;
    }
    return value;
}

// Values of every header of that name, split at commas, trimmed, empty ones dropped.
QList<QByteArray> listValues(const HttpResponseReader::Headers &headers, const char *name)
{
    QList<QByteArray> values;
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &item : value.split(',')) {
            const QByteArray trimmed = item.trimmed();
            if (!trimmed.isEmpty())
                values << trimmed;
        }
    }
    return values;
}

} // namespace

QString headText(QByteArrayView bytes)
{
    return bytes.isValidUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

HttpResponseReader::HttpResponseReader(Kind kind) : m_kind(kind) {}

QString HttpResponseReader::sender() const
{
    return m_kind == TunnelAnswer ? QStringLiteral("the proxy") : QStringLiteral("the server");
}

qsizetype HttpResponseReader::room() const { return isFinished() ? 0 : ReadBufferBytes - buffered(); }

void HttpResponseReader::append(QByteArrayView bytes)
{
    if (isFinished() || bytes.isEmpty())
        return;
    // The used bytes go once they are half of what is held, so that neither a flood of small
    // pieces nor a long line costs more than a copy of each byte.
    if (m_pos > 0 && m_pos * 2 >= m_buffer.size()) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    m_buffer.append(bytes);
    if (m_state == Head)
        readHead();
}

void HttpResponseReader::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_state == Head)
        readHead();
}

QByteArray HttpResponseReader::header(QByteArrayView name) const
{
    for (const auto &[key, value] : m_headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool HttpResponseReader::hasHeader(QByteArrayView name) const
{
    return std::any_of(m_headers.begin(), m_headers.end(),
                       [&name](const auto &entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
}

bool HttpResponseReader::takeLine(QByteArray &line, qsizetype bound, const char *what)
{
    // The search resumes where the last one stopped: a long line that comes in small pieces is
    // scanned once.
    const qsizetype end = m_buffer.indexOf('\n', m_pos + m_scanned);
    if (end < 0) {
        m_scanned = buffered();
        if (buffered() >= bound) // its line end is still to come, so it passes the bound
            fail(lineTooLong(what));
        return false;
    }
    qsizetype length = end - m_pos;
    if (length > 0 && m_buffer.at(end - 1) == '\r')
        --length;
    line = m_buffer.mid(m_pos, length);
    m_pos = end + 1;
    m_scanned = 0;
    return true;
}

QString HttpResponseReader::lineTooLong(const char *what) const
{
    return QStringLiteral("%1 sent a %2 longer than %3 bytes").arg(sender(), QLatin1String(what)).arg(MaxHeadBytes);
}

void HttpResponseReader::readHead()
{
    QByteArray line;
    while (m_state == Head) {
        const qsizetype start = m_pos;
        if (!takeLine(line, MaxHeadBytes - m_headBytes, "head")) {
            if (m_state == Head && m_closed)
                fail(m_kind == TunnelAnswer ? QStringLiteral("the proxy closed the connection without an answer")
                                            : QStringLiteral("the server closed the connection without a response"));
            return;
        }
        m_headBytes += m_pos - start;
        if (m_headBytes > MaxHeadBytes) {
            fail(lineTooLong("head"));
            return;
        }
        headLine(line);
    }
}

void HttpResponseReader::headLine(QByteArray line)
{
    const bool statusLine = m_status == 0;
    for (char &c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            c = ' ';
        } else if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
            fail(statusLine ? QStringLiteral("%1 sent a malformed status line").arg(sender())
                            : QStringLiteral("%1 sent a malformed header line").arg(sender()));
            return;
        }
    }
    if (statusLine) {
        if (line.isEmpty())
            return; // a stray line end before the status line
        // "HTTP/1.1 200 OK", the reason phrase possibly empty or missing
        const bool wellFormed = line.size() >= 12 && line.startsWith("HTTP/") && isDigit(line[5]) && line[6] == '.'
                                && isDigit(line[7]) && line[8] == ' ' && isDigit(line[9]) && isDigit(line[10])
                                && isDigit(line[11]) && (line.size() == 12 || line[12] == ' ');
        if (!wellFormed) {
            fail(QStringLiteral("%1 sent a malformed status line").arg(sender()));
            return;
        }
        // A code no class defines ("099", "600", "999") is an answer all the same: the server
        // errs, and the line it sent is kept as for any other answer.
        const int code = line.mid(9, 3).toInt();
        m_status = code >= 100 && code <= 599 ? code : 500;
        m_statusLine = line;
        return;
    }
    if (line.isEmpty()) {
        if (m_status < 200) { // an interim answer: the final one follows
            if (++m_interimHeads > MaxInterimHeads) {
                fail(QStringLiteral("%1 sent more than %2 interim responses").arg(sender()).arg(MaxInterimHeads));
                return;
            }
            m_status = 0;
            m_statusLine.clear();
            m_headers.clear();
            m_headBytes = 0;
            return;
        }
        startBody();
        m_headDone = !failed(); // a head that frames no body it can read is no answer
        return;
    }
    if (isBlank(line.at(0))) { // continues the header before it
        if (m_headers.isEmpty()) {
            fail(QStringLiteral("%1 sent a malformed header line").arg(sender()));
            return;
        }
        QByteArray &value = m_headers.last().second;
        value = (value + ' ' + line.trimmed()).trimmed();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    QByteArray name = colon > 0 ? line.left(colon) : QByteArray();
    while (!name.isEmpty() && isBlank(name.back())) // "Server : x" names "Server"
        name.chop(1);
    if (name.isEmpty() || name.contains(' ') || name.contains('\t')) {
        fail(QStringLiteral("%1 sent a malformed header line").arg(sender()));
        return;
    }
    m_headers.append({name, line.mid(colon + 1).trimmed()});
}

void HttpResponseReader::startBody()
{
    if (m_kind == TunnelAnswer) {
        // A tunnel that stands carries the origin's bytes only once the client starts its side.
        if (m_status >= 200 && m_status <= 299 && buffered() > 0)
            fail(QStringLiteral("the proxy sent more than its answer"));
        else
            m_state = Done;
        return;
    }
    m_framing = UntilClose;
    if (m_status == 204 || m_status == 304) {
        m_state = Done;
        return;
    }
    QList<QByteArray> codings = listValues(m_headers, "Transfer-Encoding");
    codings.removeIf([](const QByteArray &coding) { return coding.compare("identity", Qt::CaseInsensitive) == 0; });
    if (!codings.isEmpty()) {
        if (codings.size() != 1 || codings.first().compare("chunked", Qt::CaseInsensitive) != 0) {
            fail(QStringLiteral("the server sent its body in a transfer coding other than chunked (%1)")
                     .arg(headText(codings.join(", "))));
            return;
        }
        m_framing = Chunked;
        m_chunkStep = ChunkSize;
        m_state = Body;
        return;
    }
    const QList<QByteArray> lengths = listValues(m_headers, "Content-Length");
    if (!lengths.isEmpty() || hasHeader("Content-Length")) {
        // Every value the same number, however written ("5, 005").
        const qint64 length = lengthValue(lengths.value(0), 10, MaxContentLength);
        const bool valid = length >= 0 && std::all_of(lengths.begin(), lengths.end(), [length](const QByteArray &v) {
                               return lengthValue(v, 10, MaxContentLength) == length;
                           });
        if (!valid) {
            fail(QStringLiteral("the server sent a malformed Content-Length"));
            return;
        }
        m_remaining = length;
        if (m_remaining == 0) {
            m_state = Done;
            return;
        }
        m_framing = Length;
    }
    m_state = Body;
}

QByteArray HttpResponseReader::read(qint64 max)
{
    QByteArray out;
    while (m_state == Body && out.size() < max) {
        const qsizetype before = m_pos;
        const ChunkStep step = m_chunkStep;
        const auto takeBody = [&](qint64 limit) {
            const qint64 take = std::min<qint64>({limit, max - out.size(), buffered()});
            out.append(m_buffer.constData() + m_pos, take);
            m_pos += take;
            return take;
        };
        QByteArray line;
        switch (m_framing) {
        case UntilClose:
            takeBody(max);
            break;
        case Length:
            m_remaining -= takeBody(m_remaining);
            if (m_remaining == 0)
                m_state = Done;
            break;
        case Chunked:
            switch (m_chunkStep) {
            case ChunkSize: {
                if (!takeLine(line, MaxHeadBytes, "chunk size line"))
                    break;
                const qsizetype extension = line.indexOf(';');
                if (extension >= 0)
                    line.truncate(extension);
                const qint64 size = lengthValue(line.trimmed(), 16, MaxChunkSize);
                if (size < 0) {
                    fail(QStringLiteral("the server sent a malformed chunk size"));
                    break;
                }
                m_remaining = size;
                m_chunkStep = m_remaining > 0 ? ChunkData : Trailers;
                break;
            }
            case ChunkData:
                m_remaining -= takeBody(m_remaining);
                if (m_remaining == 0)
                    m_chunkStep = ChunkEnd;
                break;
            case ChunkEnd: {
                // Only the line end may follow a chunk's data: anything else is data past its size.
                const QByteArrayView rest(m_buffer.constData() + m_pos, std::min<qsizetype>(buffered(), 2));
                if (rest.isEmpty() || rest == "\r")
                    break;
                const qsizetype end = rest.startsWith("\r\n") ? 2 : rest.startsWith('\n') ? 1 : 0;
                if (end == 0) {
                    fail(QStringLiteral("the server sent a chunk longer than its size"));
                    break;
                }
                m_pos += end;
                m_chunkStep = ChunkSize;
                break;
            }
            case Trailers:
                if (!takeLine(line, MaxHeadBytes, "trailer line"))
                    break;
                if (line.isEmpty())
                    m_state = Done; // trailers are read and dropped
                break;
            }
            break;
        }
        if (m_state != Body)
            break;
        if (m_pos == before && m_chunkStep == step) { // nothing more to use now
            if (m_closed) {
                if (m_framing == UntilClose && buffered() == 0)
                    m_state = Done;
                else
                    fail(QStringLiteral("the connection closed before the end of the body"));
            }
            break;
        }
    }
    return out;
}

void HttpResponseReader::fail(const QString &why)
{
    if (isFinished())
        return;
    m_error = why;
    m_state = Failed;
    m_buffer.clear();
    m_pos = 0;
}
