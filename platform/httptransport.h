// The HTTP client's transport: one GET on a connection of its own, with the request target sent
// byte for byte and every part of the response bounded.
#pragma once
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
// Bounded: the socket buffer holds at most ReadBufferBytes, the decoded body is handed out in
// pieces of at most what read() is asked for, and the network is read no faster than read()
// is called. A head line longer than MaxHeadLineBytes, a head longer than MaxHeadBytes or
// with more than MaxHeaderLines lines fails the request as if no response came.
class HttpTransport : public QObject
{
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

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

    static constexpr qsizetype MaxHeadLineBytes = 8 * 1024;
    static constexpr qsizetype MaxHeadBytes = 64 * 1024;
    static constexpr int MaxHeaderLines = 256;
    static constexpr qint64 ReadBufferBytes = 256 * 1024;

    explicit HttpTransport(QObject *parent = nullptr);
    ~HttpTransport() override;

    void start(const Request &request);
    // Ends the request at once; no signal follows.
    void abort();

    bool hasHead() const { return m_headDone; }
    int statusCode() const { return m_status; }
    QByteArray reasonPhrase() const { return m_reason; }
    const Headers &headers() const { return m_headers; }
    QByteArray header(const QByteArray &name) const; // the first one; name without regard to case
    bool hasHeader(const QByteArray &name) const;

    // Up to max bytes of the decoded body that arrived; empty when none is there yet.
    QByteArray read(qint64 max);

    bool isFinished() const { return m_phase == Done || m_phase == Failed; }
    bool failed() const { return m_phase == Failed; }
    // Why the request failed, as a phrase ("Connection refused", "the server sent a status
    // line longer than 8192 bytes"); empty while it has not.
    QString errorString() const { return m_error; }

    // The request head as it goes out.
    static QByteArray requestHead(const Request &request);

signals:
    void headReceived();
    void readyRead();
    void finished();

private:
    enum Phase { Idle, Connecting, Tunnelling, Handshaking, Head, Body, Done, Failed };
    enum Framing { NoBody, Length, Chunked, UntilClose };
    enum ChunkStep { ChunkSize, ChunkData, ChunkEnd, Trailers };

    Request m_request;
    QTcpSocket *m_socket = nullptr;
    Phase m_phase = Idle;
    bool m_aborted = false;
    bool m_closed = false; // the server closed its side
    bool m_finishQueued = false;

    QByteArray m_buffer; // bytes taken from the socket, from m_pos on not yet used
    qsizetype m_pos = 0;

    // The head being read (the tunnel's, then the response's)
    int m_status = 0;
    QByteArray m_reason;
    Headers m_headers;
    bool m_statusLineDone = false;
    bool m_headDone = false;
    qsizetype m_headBytes = 0;
    int m_headLines = 0;

    Framing m_framing = UntilClose;
    qint64 m_remaining = 0; // Length: body bytes to come; Chunked: of the current chunk
    ChunkStep m_chunkStep = ChunkSize;

    QString m_error;

    void onConnected();
    void onEncrypted();
    void onReadable();
    void onSocketError();
    void onDisconnected();
    void sendRequest();
    void fill();
    qsizetype buffered() const { return m_buffer.size() - m_pos; }
    bool atEnd() const; // nothing more will come
    // A line without its line end from the buffer; false when none is complete yet (the line
    // is then checked against the cap, which fails the request).
    bool takeLine(QByteArray &line, const char *what);
    void resetHead();
    // Reads head lines; true when the head is complete.
    bool readHead(bool tunnel);
    bool decideFraming();
    void fail(const QString &why);
    void complete();
    void queueFinished();
};
