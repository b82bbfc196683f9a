// The HTTP client's transport: one GET on a connection of its own, with the request target sent
// byte for byte and every part of the response bounded.
#include "httptransport.h"

#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Values of every header of that name, split at commas, trimmed, empty ones dropped.
QList<QByteArray> listValues(const HttpTransport::Headers &headers, const char *name)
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

QByteArray authority(const QString &host, quint16 port)
{
    const QByteArray name = host.toLatin1();
    return (name.contains(':') ? "[" + name + "]" : name) + ':' + QByteArray::number(port);
}

} // namespace

HttpTransport::HttpTransport(QObject *parent) : QObject(parent) {}

HttpTransport::~HttpTransport()
{
    if (m_socket) {
        QObject::disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
    }
}

QByteArray HttpTransport::header(const QByteArray &name) const
{
    for (const auto &[key, value] : m_headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool HttpTransport::hasHeader(const QByteArray &name) const
{
    return std::any_of(m_headers.begin(), m_headers.end(),
                       [&name](const auto &entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QByteArray HttpTransport::requestHead(const Request &request)
{
    // Through a proxy a plain request names its origin in full; an https one goes through a
    // tunnel and looks as it does direct.
    const bool absolute = !request.proxyHost.isEmpty() && !request.https;
    QByteArray head = "GET " + (absolute ? "http://" + request.hostHeader : QByteArray()) + request.target
                      + " HTTP/1.1\r\nHost: " + request.hostHeader + "\r\n";
    for (const auto &[name, value] : request.headers)
        head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

void HttpTransport::start(const Request &request)
{
    m_request = request;
    QSslSocket *tls = nullptr;
    if (request.https)
        m_socket = tls = new QSslSocket(this);
    else
        m_socket = new QTcpSocket(this);
    // Neither the program's nor the system's proxy: only the one the request names.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    // An endless body is read from the network no faster than read() takes it.
    m_socket->setReadBufferSize(ReadBufferBytes);
    connect(m_socket, &QIODevice::readyRead, this, &HttpTransport::onReadable);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &HttpTransport::onSocketError);
    connect(m_socket, &QAbstractSocket::disconnected, this, &HttpTransport::onDisconnected);
    m_phase = Connecting;
    const bool proxied = !request.proxyHost.isEmpty();
    if (tls) {
        connect(tls, &QSslSocket::encrypted, this, &HttpTransport::onEncrypted);
        if (!proxied) {
            tls->connectToHostEncrypted(request.host, request.port);
            return;
        }
    }
    connect(m_socket, &QAbstractSocket::connected, this, &HttpTransport::onConnected);
    if (proxied)
        m_socket->connectToHost(request.proxyHost, request.proxyPort);
    else
        m_socket->connectToHost(request.host, request.port);
}

void HttpTransport::abort()
{
    m_aborted = true;
    if (m_socket) {
        QObject::disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
    }
}

void HttpTransport::onConnected()
{
    if (m_aborted || m_phase != Connecting)
        return;
    if (m_request.https) {
        // Through the proxy to the origin; the TLS handshake starts once the tunnel stands.
        const QByteArray target = authority(m_request.host, m_request.port);
        QByteArray head = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
        for (const auto &[name, value] : m_request.headers)
            if (name.compare("User-Agent", Qt::CaseInsensitive) == 0)
                head += name + ": " + value + "\r\n";
        head += "\r\n";
        m_phase = Tunnelling;
        resetHead();
        m_socket->write(head);
        return;
    }
    sendRequest();
}

void HttpTransport::onEncrypted()
{
    if (!m_aborted && m_phase != Failed)
        sendRequest();
}

void HttpTransport::sendRequest()
{
    m_phase = Head;
    resetHead();
    m_headBytes = 0;
    m_headLines = 0;
    m_socket->write(requestHead(m_request));
}

void HttpTransport::resetHead()
{
    m_status = 0;
    m_reason.clear();
    m_headers.clear();
    m_statusLineDone = false;
    m_headDone = false;
}

void HttpTransport::fill()
{
    if (m_pos > 0 && m_pos * 2 >= m_buffer.size()) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qint64 room = ReadBufferBytes - buffered();
    if (room > 0 && m_socket && m_socket->bytesAvailable() > 0)
        m_buffer += m_socket->read(room);
}

bool HttpTransport::atEnd() const { return m_closed && (!m_socket || m_socket->bytesAvailable() == 0); }

bool HttpTransport::takeLine(QByteArray &line, const char *what)
{
    const bool inHead = std::strcmp(what, "chunk size line") != 0;
    const qsizetype end = m_buffer.indexOf('\n', m_pos);
    qsizetype length = (end < 0 ? m_buffer.size() : end) - m_pos;
    if (length > 0 && m_buffer.at(m_pos + length - 1) == '\r')
        --length;
    if (length > MaxHeadLineBytes) {
        fail(QStringLiteral("the server sent a %1 longer than %2 bytes").arg(QLatin1String(what)).arg(MaxHeadLineBytes));
        return false;
    }
    if (end < 0)
        return false;
    line = m_buffer.mid(m_pos, length);
    if (inHead) {
        m_headBytes += end + 1 - m_pos;
        if (m_headBytes > MaxHeadBytes) {
            fail(QStringLiteral("the server sent a head longer than %1 bytes").arg(MaxHeadBytes));
            return false;
        }
        if (++m_headLines > MaxHeaderLines) {
            fail(QStringLiteral("the server sent more than %1 head lines").arg(MaxHeaderLines));
            return false;
        }
    }
    m_pos = end + 1;
    return true;
}

bool HttpTransport::readHead(bool tunnel)
{
    QByteArray line;
    while (!m_headDone) {
        if (!takeLine(line, m_statusLineDone ? "header line" : "status line")) {
            if (m_phase != Failed && atEnd())
                fail(tunnel ? QStringLiteral("the proxy closed the connection without an answer")
                            : QStringLiteral("the server closed the connection without a response"));
            return false;
        }
        if (!m_statusLineDone) {
            if (line.isEmpty())
                continue; // a stray line end before the status line
            // "HTTP/1.1 200 OK", the reason phrase possibly empty or missing
            const bool wellFormed = line.size() >= 12 && line.startsWith("HTTP/") && isDigit(line[5]) && line[6] == '.'
                                    && isDigit(line[7]) && line[8] == ' ' && isDigit(line[9]) && isDigit(line[10])
                                    && isDigit(line[11]) && (line.size() == 12 || line[12] == ' ');
            const int code = wellFormed ? line.mid(9, 3).toInt() : 0;
            if (code < 100 || code > 599) {
                fail(QStringLiteral("the server sent a malformed status line"));
                return false;
            }
            m_status = code;
            m_reason = line.mid(13);
            m_statusLineDone = true;
            continue;
        }
        if (line.isEmpty()) {
            if (m_status < 200) { // an interim answer: the final one follows
                resetHead();
                continue;
            }
            m_headDone = true;
            break;
        }
        if (line.at(0) == ' ' || line.at(0) == '\t') { // continues the header before it
            if (m_headers.isEmpty()) {
                fail(QStringLiteral("the server sent a malformed header line"));
                return false;
            }
            m_headers.last().second += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = colon > 0 ? line.left(colon) : QByteArray();
        if (name.isEmpty() || name.contains(' ') || name.contains('\t')) {
            fail(QStringLiteral("the server sent a malformed header line"));
            return false;
        }
        m_headers.append({name, line.mid(colon + 1).trimmed()});
    }
    return true;
}

bool HttpTransport::decideFraming()
{
    m_framing = UntilClose;
    if (m_status == 204 || m_status == 304) {
        m_framing = NoBody;
        return true;
    }
    QList<QByteArray> codings = listValues(m_headers, "Transfer-Encoding");
    codings.removeIf([](const QByteArray &coding) { return coding.compare("identity", Qt::CaseInsensitive) == 0; });
    if (!codings.isEmpty()) {
        if (codings.size() != 1 || codings.first().compare("chunked", Qt::CaseInsensitive) != 0) {
            fail(QStringLiteral("the server sent its body in a transfer coding other than chunked (%1)")
                     .arg(QString::fromLatin1(codings.join(", "))));
            return false;
        }
        m_framing = Chunked;
        m_chunkStep = ChunkSize;
        return true;
    }
    const QList<QByteArray> lengths = listValues(m_headers, "Content-Length");
    if (!lengths.isEmpty() || hasHeader("Content-Length")) {
        const QByteArray &first = lengths.value(0);
        const bool valid = !first.isEmpty() && first.size() <= 18 && std::all_of(first.begin(), first.end(), isDigit)
                           && std::all_of(lengths.begin(), lengths.end(), [&first](const QByteArray &v) { return v == first; });
        if (!valid) {
            fail(QStringLiteral("the server sent a malformed Content-Length"));
            return false;
        }
        m_remaining = first.toLongLong();
        m_framing = m_remaining > 0 ? Length : NoBody;
    }
    return true;
}

void HttpTransport::onReadable()
{
    if (m_aborted)
        return;
    if (m_phase == Tunnelling) {
        fill();
        if (!readHead(true))
            return;
        if (m_status < 200 || m_status > 299) {
            fail(QStringLiteral("the proxy refused the connection (HTTP/1.1 %1 %2)")
                     .arg(m_status)
                     .arg(QString::fromUtf8(m_reason)));
            return;
        }
        if (buffered() > 0) { // bytes that are not the origin's handshake
            fail(QStringLiteral("the proxy sent more than its answer"));
            return;
        }
        m_phase = Handshaking;
        resetHead();
        auto *tls = static_cast<QSslSocket *>(m_socket);
        tls->setPeerVerifyName(m_request.host); // checked and sent as the server name
        tls->startClientEncryption();
        return;
    }
    if (m_phase == Head) {
        fill();
        if (!readHead(false))
            return;
        if (!decideFraming())
            return;
        m_phase = Body;
        emit headReceived();
        if (m_aborted || m_phase != Body)
            return;
        if (m_framing == NoBody) {
            complete();
            return;
        }
    }
    if (m_phase == Body)
        emit readyRead();
}

void HttpTransport::onSocketError()
{
    if (m_aborted || isFinished())
        return;
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError) {
        onDisconnected();
        return;
    }
    // A connection that fails before it stood, or in the middle of the response
    fail(m_socket->errorString());
}

void HttpTransport::onDisconnected()
{
    if (m_aborted || m_closed || isFinished())
        return;
    m_closed = true;
    // What the socket still holds is read first; its buffer is bounded.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    m_buffer += m_socket->readAll();
    switch (m_phase) {
    case Tunnelling:
    case Head:
        onReadable();
        if (!m_aborted && (m_phase == Tunnelling || m_phase == Head))
            fail(QStringLiteral("the server closed the connection without a response"));
        break;
    case Body:
        emit readyRead(); // the reader finds the end
        break;
    case Connecting:
    case Handshaking:
        fail(QStringLiteral("the server closed the connection"));
        break;
    default:
        break;
    }
}

QByteArray HttpTransport::read(qint64 max)
{
    QByteArray out;
    while (m_phase == Body && out.size() < max) {
        fill();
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
        case NoBody:
            complete();
            break;
        case UntilClose:
            takeBody(max);
            break;
        case Length:
            m_remaining -= takeBody(m_remaining);
            if (m_remaining == 0)
                complete();
            break;
        case Chunked:
            switch (m_chunkStep) {
            case ChunkSize: {
                if (!takeLine(line, "chunk size line"))
                    break;
                QByteArray size = line;
                const qsizetype extension = size.indexOf(';');
                if (extension >= 0)
                    size.truncate(extension);
                size = size.trimmed();
                bool ok = !size.isEmpty() && size.size() <= 15
                          && std::all_of(size.begin(), size.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
                if (!ok) {
                    fail(QStringLiteral("the server sent a malformed chunk size"));
                    break;
                }
                m_remaining = size.toLongLong(&ok, 16);
                m_chunkStep = m_remaining > 0 ? ChunkData : Trailers;
                break;
            }
            case ChunkData:
                m_remaining -= takeBody(m_remaining);
                if (m_remaining == 0)
                    m_chunkStep = ChunkEnd;
                break;
            case ChunkEnd:
                if (!takeLine(line, "chunk size line"))
                    break;
                if (!line.isEmpty())
                    fail(QStringLiteral("the server sent a chunk longer than its size"));
                else
                    m_chunkStep = ChunkSize;
                break;
            case Trailers:
                if (!takeLine(line, "trailer line"))
                    break;
                if (line.isEmpty())
                    complete(); // trailers are read and dropped
                break;
            }
            break;
        }
        if (m_phase != Body)
            break;
        if (m_pos == before && m_chunkStep == step) { // nothing more to use now
            if (atEnd()) {
                if (m_framing == UntilClose && buffered() == 0)
                    complete();
                else
                    fail(QStringLiteral("the connection closed before the end of the body"));
            }
            break;
        }
    }
    return out;
}

void HttpTransport::complete()
{
    if (isFinished())
        return;
    m_phase = Done;
    if (m_socket) {
        QObject::disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
    }
    queueFinished();
}

void HttpTransport::fail(const QString &why)
{
    if (isFinished())
        return;
    m_error = why;
    m_phase = Failed;
    if (m_socket) {
        QObject::disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
    }
    queueFinished();
}

void HttpTransport::queueFinished()
{
    if (m_finishQueued)
        return;
    m_finishQueued = true;
    // Never from inside read(): the reader learns of the end when it returned.
    QMetaObject::invokeMethod(this, [this] {
        if (!m_aborted)
            emit finished();
    }, Qt::QueuedConnection);
}
