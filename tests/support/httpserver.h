#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QSslConfiguration>
#include <QTcpServer>

#include <atomic>
#include <memory>
#include <thread>

class QTcpSocket;

// What the scripted server answers to one path.
struct ScriptedResponse
{
    enum Ending {
        Complete,         // the whole response
        CloseWithoutResponse, // the connection is closed before anything is sent
        ResetWithoutResponse, // the connection is reset before anything is sent
        ResetMidBody,     // head and the first cutAfter bytes of the body, then a reset
        Hang,             // nothing is ever sent; the connection stays open
    };

    QByteArray statusLine = "HTTP/1.1 200 OK"; // sent exactly as given
    QList<QPair<QByteArray, QByteArray>> headers; // sent as given, in order
    QByteArray body;
    // When not empty the body is sent with Transfer-Encoding: chunked, one chunk each, and
    // `body` is ignored.
    QList<QByteArray> chunks;
    int delayMs = 0;      // before anything is sent
    int chunkDelayMs = 0; // between two chunks
    Ending ending = Complete;
    int cutAfter = 0;     // ResetMidBody: body bytes sent before the reset
    // When not empty, sent exactly as it is in place of the response the fields above make up;
    // the connection is closed after it, unless keepOpen is set.
    QByteArray raw;
    bool keepOpen = false;
    // When set, a request whose Authorization header is not exactly this value gets
    // "HTTP/1.1 401 Unauthorized" with a Basic challenge instead of this response.
    QByteArray requireAuthorization;

    static ScriptedResponse ok(const QByteArray &body = {});
    static ScriptedResponse status(const QByteArray &statusLine, const QByteArray &body = {});
    static ScriptedResponse redirect(const QByteArray &location, const QByteArray &statusLine = "HTTP/1.1 302 Found");
    static ScriptedResponse ended(Ending ending, int delayMs = 0);
    static ScriptedResponse rawBytes(const QByteArray &bytes, bool keepOpen = false);
    ScriptedResponse &header(const QByteArray &name, const QByteArray &value);
};

// One request as the server received it.
struct RecordedRequest
{
    QByteArray method;
    QByteArray target; // path and query exactly as sent in the request line
    QList<QPair<QByteArray, QByteArray>> headers;

    QByteArray path() const; // target up to "?"
    QByteArray header(const QByteArray &name) const; // first one, name without regard to case
    bool hasHeader(const QByteArray &name) const;
};

// A scripted HTTP/1.1 server on 127.0.0.1 at a free port, living in the test's thread: a
// synchronous Get spins the event loop, which serves it. Paths without a script get
// "HTTP/1.1 404 Not Found". Every response closes its connection unless it holds a
// Connection header of its own.
class ScriptedHttpServer : public QObject
{
    Q_OBJECT
public:
    explicit ScriptedHttpServer(QObject *parent = nullptr); // listens at once; QVERIFY(isListening())
    // The same over TLS with the given certificate and key: url() gives "https://127.0.0.1:<port>".
    explicit ScriptedHttpServer(const QSslConfiguration &tls, QObject *parent = nullptr);
    ~ScriptedHttpServer() override;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>" + target
    QString url(const QString &target = QStringLiteral("/")) const;

    // The answer for a path (the target up to "?", or the whole target, which wins). Several
    // responses for one path are used in turn, the last one for every request after them.
    void script(const QByteArray &path, const ScriptedResponse &response);
    void script(const QByteArray &path, const QList<ScriptedResponse> &responses);

    QList<RecordedRequest> requests;

signals:
    void requestReceived(const RecordedRequest &request);

private:
    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QByteArray, QList<ScriptedResponse>> m_scripts;
    QHash<QByteArray, int> m_used;

    void accept();
    void readFrom(QTcpSocket *socket);
    ScriptedResponse responseFor(const RecordedRequest &request);
    void respond(QTcpSocket *socket, const ScriptedResponse &response);
    void sendChunks(QTcpSocket *socket, QList<QByteArray> chunks, int delayMs, bool close);
    static void close(QTcpSocket *socket);
    static void reset(QTcpSocket *socket);
};

// An HTTP proxy on 127.0.0.1 that answers CONNECT only: it records each request head and opens
// the tunnel to 127.0.0.1 at the port the request names, or answers with refusal when set.
class TunnelProxy : public QObject
{
    Q_OBJECT
public:
    explicit TunnelProxy(QObject *parent = nullptr);
    ~TunnelProxy() override;
    quint16 port() const;
    QByteArray refusal; // a whole response, sent in place of opening the tunnel
    QList<RecordedRequest> requests;

private:
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_heads; // of the requests still being read
    void accept();
};

// A hostile server on 127.0.0.1, in a thread of its own so that it floods the client as a remote
// host would, however busy the test's event loop is: every request gets "HTTP/1.1 200 OK" and
// then a body without end (no length, or in chunks), or a header line without end, sent as
// fast as the client takes it; or, in place of all that, "HTTP/1.1 100 Continue" heads without end.
class FloodServer
{
public:
    enum Mode { Plain, Chunked, Header, Interim };
    explicit FloodServer(Mode mode);
    ~FloodServer();
    quint16 port() const { return m_port; }
    QString url(const QString &target) const;

private:
    void run();
    Mode m_mode;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A port on 127.0.0.1 where nothing listens: a connection there is refused at once.
quint16 closedLocalPort();
