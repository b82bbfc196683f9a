#include "httpserver.h"

#include <QPointer>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

ScriptedResponse ScriptedResponse::ok(const QByteArray &body)
{
    ScriptedResponse r;
    r.body = body;
    return r;
}

ScriptedResponse ScriptedResponse::status(const QByteArray &statusLine, const QByteArray &body)
{
    ScriptedResponse r;
    r.statusLine = statusLine;
    r.body = body;
    return r;
}

// The body stays empty, so respond adds "Content-Length: 0" unless a header of that name is added
// later.
ScriptedResponse ScriptedResponse::redirect(const QByteArray &location, const QByteArray &statusLine)
{
    ScriptedResponse r;
    r.statusLine = statusLine;
    r.headers.append({"Location", location});
    return r;
}

// delayMs also postpones the ending: for Hang or ResetWithoutResponse, readFrom waits that long
// before respond applies it.
ScriptedResponse ScriptedResponse::ended(Ending ending, int delayMs)
{
    ScriptedResponse r;
    r.ending = ending;
    r.delayMs = delayMs;
    return r;
}

ScriptedResponse ScriptedResponse::rawBytes(const QByteArray &bytes, bool keepOpen)
{
    ScriptedResponse r;
    r.raw = bytes;
    r.keepOpen = keepOpen;
    return r;
}

// Returns *this so calls chain, as in status(...).header(a, b).header(c, d); headers keep that
// order and duplicates are all sent.
ScriptedResponse &ScriptedResponse::header(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

// "/a?b=1" gives "/a"; a target with no "?" is returned whole.
QByteArray RecordedRequest::path() const
{
    const int query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

// The first match wins. An absent header and an empty value both give an empty array; hasHeader
// tells them apart.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Port 0 lets the system choose a free port, which port() reads back; if listen fails,
// isListening() is false and port() is 0.
ScriptedHttpServer::ScriptedHttpServer(QObject *parent) : QObject(parent), m_server(std::make_unique<QTcpServer>())
{
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &ScriptedHttpServer::accept);
    m_server->listen(QHostAddress::LocalHost, 0);
}

ScriptedHttpServer::ScriptedHttpServer(const QSslConfiguration &tls, QObject *parent) : QObject(parent), m_tls(true)
{
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(tls);
    m_server = std::move(server);
    // QSslServer offers a connection once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &ScriptedHttpServer::accept);
    m_server->listen(QHostAddress::LocalHost, 0);
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    // The sockets (children of m_server) go first, while the buffers they report to still exist;
    // their pending timers go with them.
    m_server->close();
    // Accepted sockets stay children of m_server. Disconnecting first drops the readyRead and
    // destroyed handlers bound to this, so deleting a socket runs none of them.
    for (QTcpSocket *socket : m_server->findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly)) {
        disconnect(socket, nullptr, this, nullptr);
        delete socket;
    }
}

bool ScriptedHttpServer::isListening() const { return m_server->isListening(); }

quint16 ScriptedHttpServer::port() const { return m_server->serverPort(); }

QString ScriptedHttpServer::url(const QString &target) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(m_tls ? "https" : "http").arg(port()).arg(target);
}

void ScriptedHttpServer::script(const QByteArray &path, const ScriptedResponse &response)
{
    script(path, QList<ScriptedResponse>{response});
}

// Replaces any earlier list for the path and forgets its counter, so the new list starts again at
// its first response.
void ScriptedHttpServer::script(const QByteArray &path, const QList<ScriptedResponse> &responses)
{
    m_scripts.insert(path, responses);
    m_used.remove(path);
}

// Drains every pending connection, not just one per signal.
void ScriptedHttpServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // The buffer entry is dropped when the socket is destroyed, so m_buffers holds no key for
        // a deleted socket.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
    }
}

void ScriptedHttpServer::readFrom(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // A connection being closed takes no further request, as a real server's would not; the
    // client sends it again on a new connection.
    if (socket->property("closing").toBool())
        buffer.clear();
    int end;
    // Several heads in one read are handled in turn; a partial head stays buffered until more
    // bytes arrive. end + 4 removes the head together with its "\r\n\r\n".
    while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
        // Splitting on '\n' and trimming each line drops the '\r' of every CRLF.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffer.remove(0, end + 4);
        RecordedRequest request;
        const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
        request.method = words.value(0);
        request.target = words.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            // Only the first colon splits, so "Host: h:80" becomes ("Host", "h:80"); lines whose
            // colon comes first, or that have none, are skipped.
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        requests.append(request);
        // The request is recorded and announced before its response is chosen, so a slot on
        // requestReceived can call script() and change the answer to this very request.
        emit requestReceived(request);
        const ScriptedResponse response = responseFor(request);
        // The timer has socket as its context, so the delayed answer is dropped if the socket goes
        // first.
        if (response.delayMs > 0)
            QTimer::singleShot(response.delayMs, socket, [this, socket, response] { respond(socket, response); });
        else
            respond(socket, response);
    }
}

// The whole target is tried before its path. With scripts for "/a" and "/a?x=1", "/a?x=1" gets its
// own script and "/a?x=2" gets "/a".
ScriptedResponse ScriptedHttpServer::responseFor(const RecordedRequest &request)
{
    QByteArray key = request.target;
    if (!m_scripts.contains(key))
        key = request.path();
    if (!m_scripts.contains(key))
        return ScriptedResponse::status("HTTP/1.1 404 Not Found", "no script for this path");
    const QList<ScriptedResponse> &list = m_scripts[key];
    int &used = m_used[key];
    // qMin holds the index at the last entry: with two responses, the third request has used == 2
    // and gets index 1.
    ScriptedResponse response = list.at(qMin(used, int(list.size()) - 1));
    ++used;
    // The turn is counted before this check, so a 401 still uses up one response of the list.
    if (!response.requireAuthorization.isEmpty() && request.header("Authorization") != response.requireAuthorization)
        return ScriptedResponse::status("HTTP/1.1 401 Unauthorized", "authorization required")
            .header("WWW-Authenticate", "Basic realm=\"scripted\"");
    return response;
}

void ScriptedHttpServer::reset(QTcpSocket *socket)
{
    // A zero linger time makes close() send RST instead of FIN.
    const linger noLinger{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
    // The flag makes readFrom drop any further bytes from this socket.
    socket->setProperty("closing", true);
    socket->abort();
}

void ScriptedHttpServer::close(QTcpSocket *socket)
{
    socket->setProperty("closing", true);
    // disconnectFromHost writes out what is still buffered before closing, unlike abort.
    socket->disconnectFromHost();
}

void ScriptedHttpServer::respond(QTcpSocket *socket, const ScriptedResponse &response)
{
    // The endings that send nothing are handled first; ResetMidBody and Complete go on to build
    // the head.
    switch (response.ending) {
    case ScriptedResponse::Hang:
        return;
    case ScriptedResponse::CloseWithoutResponse:
        close(socket);
        return;
    case ScriptedResponse::ResetWithoutResponse:
        reset(socket);
        return;
    default:
        break;
    }

    // Raw bytes bypass the status line, headers, chunks and the Connection handling.
    if (!response.raw.isEmpty()) {
        socket->write(response.raw);
        if (!response.keepOpen)
            close(socket);
        return;
    }
    // Example: body "hi" with no headers gives "HTTP/1.1 200 OK\r\nContent-Length:
    // 2\r\nConnection: close\r\n\r\n" followed by "hi".
    bool hasLength = false, hasConnection = false;
    QByteArray head = response.statusLine + "\r\n";
    for (const auto &[name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
        hasLength |= name.compare("Content-Length", Qt::CaseInsensitive) == 0;
        hasConnection |= name.compare("Connection", Qt::CaseInsensitive) == 0;
    }
    const bool chunked = !response.chunks.isEmpty();
    if (chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (!hasLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    // Any Connection header, whatever its value, means the server leaves the connection open after
    // this response.
    if (!hasConnection)
        head += "Connection: close\r\n";
    head += "\r\n";
    socket->write(head);

    if (response.ending == ScriptedResponse::ResetMidBody) {
        socket->write(response.body.left(response.cutAfter));
        // abort discards Qt's write buffer, so flush hands the head and the partial body to the
        // socket first.
        socket->flush();
        reset(socket);
        return;
    }
    if (chunked) {
        sendChunks(socket, response.chunks, response.chunkDelayMs, !hasConnection);
        return;
    }
    socket->write(response.body);
    if (!hasConnection)
        close(socket);
}

// Takes chunks by value so the remainder can be captured by the timer. With a delay, one chunk is
// sent and flushed per turn; without one, all are sent at once. A 300-byte chunk is framed as
// "12c\r\n" + data + "\r\n".
void ScriptedHttpServer::sendChunks(QTcpSocket *socket, QList<QByteArray> chunks, int delayMs, bool close)
{
    while (!chunks.isEmpty()) {
        const QByteArray chunk = chunks.takeFirst();
        if (!chunk.isEmpty()) // an empty chunk would end the body early
            socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
        if (delayMs > 0 && !chunks.isEmpty()) {
            socket->flush();
            QTimer::singleShot(delayMs, socket, [this, socket, chunks, delayMs, close] {
                sendChunks(socket, chunks, delayMs, close);
            });
            return;
        }
    }
    // The terminating zero-size chunk follows the last one. The qualified name is needed because
    // the parameter close hides the static member.
    socket->write("0\r\n\r\n");
    if (close)
        ScriptedHttpServer::close(socket);
}

namespace {

// Parses a head the same way readFrom does, given the text before the blank line.
RecordedRequest parseHead(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    RecordedRequest request;
    const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
    request.method = words.value(0);
    request.target = words.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return request;
}

} // namespace

TunnelProxy::TunnelProxy(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &TunnelProxy::accept);
    m_server.listen(QHostAddress::LocalHost, 0);
}

// Disconnecting all handlers first keeps the destroyed handler from touching m_heads or queueing
// deleteLater during teardown.
TunnelProxy::~TunnelProxy()
{
    m_server.close();
    for (QTcpSocket *socket : findChildren<QTcpSocket *>()) {
        disconnect(socket, nullptr, nullptr, nullptr);
        delete socket;
    }
}

quint16 TunnelProxy::port() const { return m_server.serverPort(); }

// Each client gets its own origin socket. While the origin is unconnected, the client's bytes are
// a head being read; afterwards they are relayed unchanged.
void TunnelProxy::accept()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        client->setParent(this);
        auto *origin = new QTcpSocket(this);
        // The origin lives only as long as its client; handlers with client as their context end
        // with it.
        connect(client, &QObject::destroyed, this, [this, client, origin] {
            m_heads.remove(client);
            origin->deleteLater();
        });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(origin, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        connect(origin, &QTcpSocket::readyRead, client, [client, origin] { client->write(origin->readAll()); });
        // The 200 reply goes out only once the origin has connected.
        connect(origin, &QTcpSocket::connected, client, [client] {
            client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        });
        connect(client, &QTcpSocket::readyRead, this, [this, client, origin] {
            QByteArray *head = &m_heads[client];
            if (origin->state() != QAbstractSocket::UnconnectedState) {
                origin->write(client->readAll());
                return;
            }
            *head += client->readAll();
            const qsizetype end = head->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const RecordedRequest request = parseHead(head->left(end));
            requests.append(request);
            const qsizetype colon = request.target.lastIndexOf(':');
            // A set refusal wins even over a valid CONNECT.
            if (!refusal.isEmpty() || request.method != "CONNECT" || colon < 0) {
                client->write(refusal.isEmpty() ? QByteArray("HTTP/1.1 405 Method Not Allowed\r\n\r\n") : refusal);
                client->disconnectFromHost();
                return;
            }
            origin->connectToHost(QHostAddress::LocalHost, quint16(request.target.mid(colon + 1).toUInt()));
        });
    }
}

// Binds to port 0 and reads the chosen port back with getsockname; if any step fails, m_port stays
// 0. The thread starts last, so run() sees the finished listener.
FloodServer::FloodServer(Mode mode) : m_mode(mode)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) == 0 && ::listen(m_listener, 4) == 0
        && ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

// run() notices m_stop within about 100 ms through its poll and socket timeouts, so join does not
// hang.
FloodServer::~FloodServer()
{
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

QString FloodServer::url(const QString &target) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(target); }

// Example pieces: for Chunked, "10000\r\n" plus 65536 'f' plus "\r\n". For Header, the head stops
// after "X-Filler: " and the 'f' blocks continue that line forever. For Interim, 1000 more "100
// Continue" heads per piece.
void FloodServer::run()
{
    const QByteArray block(64 * 1024, 'f');
    const QByteArray piece = m_mode == Chunked   ? QByteArray::number(block.size(), 16) + "\r\n" + block + "\r\n"
                             : m_mode == Interim ? QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(1000)
                                                 : block;
    const QByteArray head = m_mode == Chunked   ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                            : m_mode == Header  ? "HTTP/1.1 200 OK\r\nX-Filler: "
                            : m_mode == Interim ? "HTTP/1.1 100 Continue\r\n\r\n"
                                                : "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    // Every wait is short, so that the destructor's stop is seen within a tenth of a second.
    const timeval tick{0, 100 * 1000};
    while (!m_stop) {
        pollfd listening{m_listener, POLLIN, 0};
        if (::poll(&listening, 1, 100) <= 0)
            continue;
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &tick, sizeof tick);
        QByteArray request;
        char buffer[4096];
        // A recv timeout sets EAGAIN and just loops so m_stop is checked again; end of stream or
        // another error gives up on the request.
        while (!m_stop && !request.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                break;
            if (n > 0)
                request.append(buffer, n);
        }
        // The head goes out only after a whole request head has arrived. MSG_NOSIGNAL makes a
        // vanished client an error return instead of SIGPIPE.
        bool open = request.contains("\r\n\r\n") && ::send(connection, head.constData(), head.size(), MSG_NOSIGNAL) > 0;
        qsizetype offset = 0; // into the piece, so that chunks stay whole after a short send
        while (open && !m_stop) {
            const ssize_t n = ::send(connection, piece.constData() + offset, piece.size() - offset, MSG_NOSIGNAL);
            if (n > 0)
                offset = (offset + n) % piece.size();
            else
                open = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
        ::close(connection);
    }
}

quint16 closedLocalPort()
{
    // Listens on port 0 only to learn a port the system hands out; the port is 0 if listen failed.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // nothing listens there once probe is gone
}
