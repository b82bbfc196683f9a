// The HTTP client's transport: one GET on a connection of its own, with the request target sent
// byte for byte and every part of the response bounded.
#include "httptransport.h"

#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>

namespace {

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
        m_reader = HttpResponseReader(HttpResponseReader::TunnelAnswer);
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
    m_reader = HttpResponseReader();
    m_socket->write(requestHead(m_request));
}

void HttpTransport::fill()
{
    while (m_socket) {
        const qint64 room = m_reader.room();
        if (room <= 0 || m_socket->bytesAvailable() <= 0)
            break;
        m_reader.append(m_socket->read(room));
    }
    if (m_closed && m_socket && m_socket->bytesAvailable() == 0)
        m_reader.close();
}

bool HttpTransport::settled()
{
    if (m_reader.failed())
        fail(m_reader.errorString());
    else if (m_reader.isFinished())
        complete();
    return isFinished();
}

// Hands the reader what arrived; true once it holds a head that can be used.
bool HttpTransport::headArrived()
{
    fill();
    if (m_reader.failed()) {
        fail(m_reader.errorString());
        return false;
    }
    return m_reader.hasHead();
}

void HttpTransport::onReadable()
{
    if (m_aborted)
        return;
    if (m_phase == Tunnelling) {
        if (!headArrived())
            return;
        const int status = m_reader.statusCode();
        if (status < 200 || status > 299) {
            fail(QStringLiteral("the proxy refused the connection (%1)").arg(headText(m_reader.statusLine())));
            return;
        }
        m_phase = Handshaking;
        auto *tls = static_cast<QSslSocket *>(m_socket);
        tls->setPeerVerifyName(m_request.host); // checked and sent as the server name
        tls->startClientEncryption();
        return;
    }
    if (m_phase == Head) {
        if (!headArrived())
            return;
        m_phase = Body;
        emit headReceived();
        if (m_aborted || m_phase != Body)
            return;
        if (settled()) // a response without a body
            return;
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
    switch (m_phase) {
    case Tunnelling:
    case Head:
        // What the socket still holds is read first: the reader finds the end of the head, or
        // that it never came.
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
        const QByteArray piece = m_reader.read(max - out.size());
        out += piece;
        if (settled() || piece.isEmpty())
            break;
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
