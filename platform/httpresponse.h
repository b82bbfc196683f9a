// The reading of an HTTP/1.1 response from the bytes a server sent: its head, its body in bounded
// pieces, and every bound on what a server may make the client hold.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

// A response as the bytes come: the caller appends what the server sent (never more than room()
// at a time), tells close() once nothing more will come, and takes the decoded body with read().
// Nothing here touches a socket, so that the same reading serves the network and its tests.
//
// The head is read as the bytes arrive; interim 1xx heads are skipped. Its lines end in LF or
// CR LF; a bare CR inside a line counts as a blank, and any other control character but HTAB
// in the status line or a header line makes the response malformed: such bytes would reach the
// log and the history file. The body is framed by Transfer-Encoding: chunked, Content-Length or
// the close of the connection, and decoded only as fast as read() takes it.
//
// Bounded: the bytes held are at most ReadBufferBytes; one head (every line of it, lines of any
// length) at most MaxHeadBytes; at most MaxInterimHeads interim heads before the final one; a
// chunk size line or trailer line at most MaxHeadBytes; a body piece at most what read() asks.
// Passing a bound fails the response, as does anything that cannot be read.
class HttpResponseReader
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // The answer of an origin server, or of a proxy to CONNECT: a head only, after which a 2xx
    // answer must be silent until the tunnel's own traffic starts.
    enum Kind { Response, TunnelAnswer };

    // As much as browsers take.
    static constexpr qsizetype MaxHeadBytes = 256 * 1024;
    // A server sends at most one 100 Continue, and a few 103 Early Hints or 102 Processing while
    // it works on a slow answer; more than this is a server that never answers, and such heads
    // are a few dozen bytes each, so an endless stream of them ends within a few KiB.
    static constexpr int MaxInterimHeads = 32;
    static constexpr qsizetype ReadBufferBytes = 256 * 1024;
    // The largest lengths taken, past any body a server sends (an exabyte, a petabyte chunk);
    // written with any number of leading zeros.
    static constexpr qint64 MaxContentLength = 999'999'999'999'999'999;
    static constexpr qint64 MaxChunkSize = 0xFFF'FFFF'FFFF'FFFF;
    static_assert(ReadBufferBytes >= MaxHeadBytes, "a head that fits must fit into the buffer");

    explicit HttpResponseReader(Kind kind = Response);

    // How many bytes append() may take now; 0 once the response ended, or while the body that
    // arrived waits for read().
    qsizetype room() const;
    void append(QByteArrayView bytes);
    // The server closed its side: what was appended is all there is.
    void close();
    // Bytes appended and not yet used.
    qsizetype buffered() const { return m_buffer.size() - m_pos; }

    bool hasHead() const { return m_headDone; } // a final head that can be used
    // The final head's first line as the server sent it, without its line end (a bare CR there
    // reads as a blank).
    QByteArray statusLine() const { return m_statusLine; }
    // A three-digit code outside 100-599 reads as 500: a client takes it for a server error.
    int statusCode() const { return m_status; }
    const Headers &headers() const { return m_headers; }
    QByteArray header(QByteArrayView name) const; // the first one; name without regard to case
    bool hasHeader(QByteArrayView name) const;

    // Up to max bytes of the decoded body that arrived; empty when none is there yet.
    QByteArray read(qint64 max);

    // The response is complete (its body read to the end) or failed.
    bool isFinished() const { return m_state == Done || m_state == Failed; }
    bool failed() const { return m_state == Failed; }
    // Why the response cannot be read, as a phrase ("the server sent a malformed status line");
    // empty while it can.
    QString errorString() const { return m_error; }

private:
    enum State { Head, Body, Done, Failed };
    enum Framing { Length, Chunked, UntilClose };
    enum ChunkStep { ChunkSize, ChunkData, ChunkEnd, Trailers };

    Kind m_kind;
    State m_state = Head;
    bool m_closed = false;
    QByteArray m_buffer; // from m_pos on not yet used
    qsizetype m_pos = 0;
    qsizetype m_scanned = 0; // bytes from m_pos on known to hold no line end

    QByteArray m_statusLine;
    int m_status = 0;
    Headers m_headers;
    bool m_headDone = false;
    qsizetype m_headBytes = 0; // of the head being read
    int m_interimHeads = 0;

    Framing m_framing = UntilClose;
    qint64 m_remaining = 0; // Length: body bytes to come; Chunked: of the current chunk
    ChunkStep m_chunkStep = ChunkSize;

    QString m_error;

    QString sender() const;
    // A line without its line end, taken from the buffer; false while none is complete (or
    // when the incomplete one already passes its bound, which fails the response). Bounds are
    // parts of MaxHeadBytes and named by it.
    bool takeLine(QByteArray &line, qsizetype bound, const char *what);
    QString lineTooLong(const char *what) const;
    void readHead();
    void headLine(QByteArray line);
    void startBody();
    void fail(const QString &why);
};

// Bytes of a head as text: UTF-8 where they are valid UTF-8, otherwise Latin-1, the charset
// reason phrases were written in before UTF-8.
QString headText(QByteArrayView bytes);
