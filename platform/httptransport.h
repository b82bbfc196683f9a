// The HTTP client's transport: one GET on a connection of its own, with the request target sent
// byte for byte and every part of the response bounded.
#pragma once
#include "httpresponse.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QTcpSocket;

// One HTTP/1.1 GET on a connection of its own ("Connection: close"), for TickHTTP. The request
// target is sent exactly as given: nothing parses, decodes or normalises it on the way.
//
// Signals: headReceived once a final response head arrived (interim 1xx heads are skipped);
// readyRead when read() may give body bytes; finished once, when the body is complete or the
// request failed (error() tells). Nothing is emitted after abort(). A handler may call abort()
// from inside any of them; the transport may be deleted later, not inside its own signal.
//
// The response is read by an HttpResponseReader, which holds every bound on it: this class only
// fills it from the socket, no faster than read() is called (the socket buffer holds at most
// ReadBufferBytes too), and passes on what it tells. A head that cannot be read (malformed,
// longer than MaxHeadBytes, after too many interim heads) fails the request as if no response
// came.
class HttpTransport : public QObject
{
    Q_OBJECT
public:
    using Headers = HttpResponseReader::Headers;

    struct Request
    {
        bool https = false;
        QString host;          // to connect to: a name (ASCII) or an address without brackets
        quint16 port = 0;
        QByteArray hostHeader; // the Host header's value
        QByteArray target;     // origin-form: path and query, as they go out
        Headers headers;       // besides Host and Connection
        QString proxyHost;     // empty: direct
        quint16 proxyPort = 0;
    };

    static constexpr qsizetype MaxHeadBytes = HttpResponseReader::MaxHeadBytes;
    static constexpr qint64 ReadBufferBytes = HttpResponseReader::ReadBufferBytes;

    explicit HttpTransport(QObject *parent = nullptr);
    ~HttpTransport() override;

    void start(const Request &request);
    // Ends the request at once; no signal follows.
    void abort();

    // The status line as the server sent it, without its line end.
    QByteArray statusLine() const { return m_reader.statusLine(); }
    int statusCode() const { return m_reader.statusCode(); }
    const Headers &headers() const { return m_reader.headers(); }
    QByteArray header(const QByteArray &name) const { return m_reader.header(name); } // the first one; name without regard to case

    // Up to max bytes of the decoded body that arrived; empty when none is there yet.
    QByteArray read(qint64 max);

    bool isFinished() const { return m_phase == Done || m_phase == Failed; }
    bool failed() const { return m_phase == Failed; }
    // Why the request failed, as a phrase ("Connection refused", "the server sent a malformed
    // status line"); empty while it has not.
    QString errorString() const { return m_error; }

    // The request head as it goes out.
    static QByteArray requestHead(const Request &request);

signals:
    void headReceived();
    void readyRead();
    void finished();

private:
    enum Phase { Idle, Connecting, Tunnelling, Handshaking, Head, Body, Done, Failed };

    Request m_request;
    QTcpSocket *m_socket = nullptr;
    Phase m_phase = Idle;
    bool m_aborted = false;
    bool m_closed = false; // the server closed its side
    bool m_finishQueued = false;
    HttpResponseReader m_reader; // of the tunnel's answer, then of the response

    QString m_error;

    void onConnected();
    void onEncrypted();
    void onReadable();
    void onSocketError();
    void onDisconnected();
    void sendRequest();
    // Hands the reader what the socket holds, as much as it takes.
    void fill();
    bool headArrived();
    // Ends the request when the reader ended the response; true when it did.
    bool settled();
    void fail(const QString &why);
    void complete();
    void queueFinished();
};
