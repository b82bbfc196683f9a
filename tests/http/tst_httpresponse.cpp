// The HTTP response reader fed with the bytes a server sends: framing, the head as sent, control
// characters, and the bounds of a head, fed whole and in small pieces.
#include "httpresponse.h"

#include <QtTest>

namespace {

// Collects what feed() saw over one run: the body as the reads gave it, and two bounds the test
// checks afterwards.
struct Fed
{
    QByteArray body;
    qint64 largestRead = 0; // the largest piece read() gave, against what it was asked
    // Set once any read() returns more bytes than readSize asked for, and kept set for the rest of
    // the run.
    bool overAsked = false;
    // The highest buffered() seen after each step, compared with ReadBufferBytes so a body larger
    // than the buffer can be checked as never held whole.
    qsizetype mostHeld = 0;
};

// Feeds the bytes as the transport does (never more than room(), in pieces of at most `piece`),
// then closes unless keepOpen, and reads the body in pieces of at most readSize.
Fed feed(HttpResponseReader &reader, const QByteArray &bytes, qsizetype piece, qint64 readSize, bool keepOpen)
{
    Fed fed;
    qsizetype offset = 0;
    // Each pass either appends one piece or closes, then reads if a head is in. It stops when the
    // reader is finished or the pass moved nothing, so a reader that waits forever ends the loop
    // instead of hanging the test.
    for (;;) {
        bool moved = false;
        // Appends only while room() is positive, so the reader is never handed more than it says
        // it can hold. When room is zero, the read further down is what frees space for the next
        // pass.
        if (offset < bytes.size() && reader.room() > 0) {
            // Takes the smallest of piece, room and what is left: with piece 7, room 3 and 10
            // bytes left, n is 3.
            const qsizetype n = std::min({piece, reader.room(), bytes.size() - offset});
            reader.append(QByteArrayView(bytes.constData() + offset, n));
            offset += n;
            moved = true;
        } else if (offset == bytes.size() && !keepOpen) {
            reader.close();
        }
        // Sampled after the append and before the read, when the buffer is at its fullest for this
        // pass.
        fed.mostHeld = std::max(fed.mostHeld, reader.buffered());
        // Nothing is read before the head is complete; while the head is still arriving the loop
        // only appends.
        if (reader.hasHead()) {
            const QByteArray got = reader.read(readSize);
            fed.overAsked = fed.overAsked || got.size() > readSize;
            fed.body += got;
            // A read that yields bytes counts as progress, so the loop keeps draining the buffer
            // after all input was appended.
            moved = moved || !got.isEmpty();
        }
        if (reader.isFinished() || !moved)
            return fed;
    }
}

} // namespace

// Data-driven tests of the response reader; each *_data slot fills rows that its partner slot
// runs.
class TestHttpResponseReader : public QObject
{
    Q_OBJECT
private slots:
    void framing_data();
    void framing();
    void head_data();
    void head();
    void headBounds();
    void statusCodes_data();
    void statusCodes();
    void tunnelAnswer();
    void headText_data();
    void headText();
};

void TestHttpResponseReader::framing_data()
{
    QTest::addColumn<QByteArray>("raw");     // the whole response
    QTest::addColumn<bool>("keepOpen");      // the server leaves the connection open after it
    QTest::addColumn<QByteArray>("body");    // what read() gives
    QTest::addColumn<QString>("error");      // empty: the response is read to its end
    QTest::addColumn<bool>("responded");     // its head was read

    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    // The shared prefix of every chunked row; its blank line ends the head.
    const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    // Chunk sizes 5, 6 and hex A (10) give 21 bytes. The quoted ';' in an extension and the text
    // after ';' are skipped, and the trailers add nothing to the body.
    QTest::newRow("chunks with extensions and trailers")
        << chunked + "5;name=\"v;1\"\r\nhello\r\n6 ; x\r\n world\r\nA\r\n0123456789\r\n0\r\nX-Check: 1\r\nX-More: 2\r\n\r\n"
        << true << QByteArray("hello world0123456789") << "" << true;
    // Both 1xx heads, one with a header, are dropped, and the body is framed by the final 200
    // head.
    QTest::newRow("interim responses skipped")
        << "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </s.css>\r\n\r\n" + ok
               + "Content-Length: 2\r\n\r\nok"
        << true << QByteArray("ok") << "" << true;
    // The five bytes the length names are the body, and "more" is never handed out.
    QTest::newRow("length ends the body") << ok + "Content-Length: 5\r\n\r\nfive!more" << true << QByteArray("five!")
                                          << "" << true;
    // A comma list of one repeated value is taken as that single length.
    QTest::newRow("same length twice") << ok + "Content-Length: 3, 3\r\n\r\nabc" << true << QByteArray("abc") << ""
                                       << true;
    QTest::newRow("204 has no body") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << true << QByteArray() << ""
                                     << true;
    // Content-Length 99 is ignored for 304. keepOpen is true, so the reader must finish on the
    // head alone.
    QTest::newRow("304 has no body") << QByteArray("HTTP/1.1 304 Not Modified\r\nContent-Length: 99\r\n\r\n")
                                     << true << QByteArray() << "" << true;
    QTest::newRow("zero length") << ok + "Content-Length: 0\r\n\r\n" << true << QByteArray() << "" << true;
    // Neither a length nor chunked, so only the close (keepOpen false) can end the body.
    QTest::newRow("body until close") << QByteArray("HTTP/1.0 200 OK\r\nServer: old\r\n\r\nto the end") << false
                                      << QByteArray("to the end") << "" << true;
    QTest::newRow("bare line ends") << QByteArray("HTTP/1.1 200 OK\nContent-Length: 3\n\nabc") << true
                                    << QByteArray("abc") << "" << true;
    QTest::newRow("chunk line ends bare") << ok + "Transfer-Encoding: chunked\n\n3\nabc\n0\n\n" << true
                                          << QByteArray("abc") << "" << true;
    // 300 KiB, written below as hex 4b000. framing() checks mostHeld, so it must pass through the
    // buffer without being held whole.
    const QByteArray big(300 * 1024, 'b'); // more than the reader holds at once
    QTest::newRow("large chunk") << chunked + QByteArray::number(big.size(), 16) + "\r\n" + big + "\r\n0\r\n\r\n"
                                 << true << big << "" << true;

    // Status-line failures leave no head (responded false) and no body.
    QTest::newRow("malformed status line") << QByteArray("HTTP/1.1 2x0 OK\r\nContent-Length: 0\r\n\r\n") << false
                                           << QByteArray() << "malformed status line" << false;
    QTest::newRow("no status line") << QByteArray("<html>hello</html>\r\n") << false << QByteArray()
                                    << "malformed status line" << false;
    QTest::newRow("status code of two digits") << QByteArray("HTTP/1.1 60 X\r\n\r\n") << false << QByteArray()
                                               << "malformed status line" << false;
    QTest::newRow("status code of four digits") << QByteArray("HTTP/1.1 6000\r\n\r\n") << false << QByteArray()
                                                << "malformed status line" << false;
    // The close arrives before the blank line, so there is no head at all.
    QTest::newRow("closed within the head") << ok + "Content-Le" << false << QByteArray()
                                            << "the server closed the connection without a response" << false;
    QTest::newRow("negative length") << ok + "Content-Length: -5\r\n\r\nabc" << false << QByteArray()
                                     << "malformed Content-Length" << false;
    QTest::newRow("lengths that differ") << ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef" << false
                                         << QByteArray() << "malformed Content-Length" << false;
    QTest::newRow("other transfer coding") << ok + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n" << false
                                           << QByteArray() << "transfer coding other than chunked" << false;
    // The three bytes that came are still delivered, and the head stays read even though the
    // reader fails.
    QTest::newRow("body shorter than its length") << ok + "Content-Length: 10\r\n\r\nabc" << false
                                                  << QByteArray("abc") << "closed before the end of the body" << true;
    // Two chunks of 5 were announced; "hello" and the three bytes "wor" come through before the
    // close fails it.
    QTest::newRow("chunked body cut short") << chunked + "5\r\nhello\r\n5\r\nwor" << false << QByteArray("hellowor")
                                            << "closed before the end of the body" << true;
    // Delivery stops at the bad size line; keepOpen is true, so the error alone ends the reader.
    QTest::newRow("bad chunk size") << chunked + "5\r\nhello\r\nzz\r\nmore\r\n0\r\n\r\n" << true
                                    << QByteArray("hello") << "malformed chunk size" << true;
    // Only the two announced bytes are delivered before the third byte fails the chunk.
    QTest::newRow("chunk longer than its size") << chunked + "2\r\nabc\r\n0\r\n\r\n" << true << QByteArray("ab")
                                                << "chunk longer than its size" << true;
    // 300 KiB follow "5;" with no line end, past the chunk size line bound named in the error.
    QTest::newRow("chunk size line without end") << chunked + "5;" + QByteArray(300 * 1024, 'x') << true
                                                 << QByteArray() << "chunk size line longer than 262144 bytes" << true;
    // Lengths are read by their value: any number of leading zeros, up to the largest length
    // taken, and not one past it.
    const QByteArray zeros16(16, '0');
    // Thirty-nine zeros plus one digit make a 40-digit field whose value is still one digit.
    const QByteArray zeros39(39, '0');
    const QByteArray length = ok + "Content-Length: ";
    // Six body bytes, one more than a length of 5 takes, so a length read too long would show.
    const QByteArray body = "\r\n\r\nabcdef";
    // Each row is fed with keepOpen false. body is what is read before the close or the error.
    const struct
    {
        const char *name;
        QByteArray raw;
        QByteArray body;
        const char *error;
    } lengths[] = {
        {"Content-Length of 19 digits", length + "0000000000000000005" + body, "abcde", ""},
        {"Content-Length of 40 digits", length + zeros39 + "5" + body, "abcde", ""},
        {"Content-Length zero in 40 digits", length + zeros39 + "0" + body, "", ""},
        {"Content-Length written twice", length + "5, 005" + body, "abcde", ""},
        {"largest Content-Length", length + "999999999999999999" + body, "abcdef", "closed before the end of the body"},
        {"largest Content-Length after zeros", length + zeros16 + "999999999999999999" + body, "abcdef",
         "closed before the end of the body"},
        {"Content-Length one past the largest", length + "1000000000000000000" + body, "", "malformed Content-Length"},
        {"Content-Length one past after zeros", length + zeros16 + "1000000000000000000" + body, "", "malformed Content-Length"},
        {"Content-Length past 64 bits", length + "18446744073709551621" + body, "", "malformed Content-Length"},
        {"Content-Length of 40 nines", length + QByteArray(40, '9') + body, "", "malformed Content-Length"},
        {"Content-Lengths that differ", length + "5, 0006" + body, "", "malformed Content-Length"},
        {"last chunk of 16 zeros", chunked + "5\r\nhello\r\n" + zeros16 + "\r\n\r\n", "hello", ""},
        {"chunk size of 16 digits", chunked + zeros16 + "5\r\nhello\r\n0\r\n\r\n", "hello", ""},
        {"chunk sizes of 40 digits", chunked + zeros39 + "a\r\n0123456789\r\n" + zeros39 + "0\r\n\r\n", "0123456789", ""},
        {"largest chunk size", chunked + "FFFFFFFFFFFFFFF\r\nabc", "abc", "closed before the end of the body"},
        {"largest chunk size after zeros", chunked + zeros16 + "fffffffffffffff\r\nabc", "abc",
         "closed before the end of the body"},
        {"chunk size one past the largest", chunked + "1000000000000000\r\nabc", "", "malformed chunk size"},
        {"chunk size one past after zeros", chunked + zeros16 + "1000000000000000\r\nabc", "", "malformed chunk size"},
        {"chunk size past 64 bits", chunked + "10000000000000005\r\nabc", "", "malformed chunk size"},
        {"chunk size zeros past the line bound", chunked + QByteArray(300 * 1024, '0'), "",
         "chunk size line longer than 262144 bytes"},
    };
    // Only a malformed Content-Length leaves the response without a head.
    for (const auto &row : lengths)
        QTest::newRow(row.name) << row.raw << false << row.body << row.error
                                << !QByteArray(row.error).contains("malformed Content-Length");
    // The last chunk is sent, but the trailer after it never ends; 300 KiB of value is past the
    // trailer line bound.
    QTest::newRow("trailer line without end") << chunked + "0\r\nX-T: " + QByteArray(300 * 1024, 't') << true
                                              << QByteArray() << "trailer line longer than 262144 bytes" << true;
}

// Runs each framing row six times: pieces of 1, 7 and ReadBufferBytes, each read in 3s and in
// ReadBufferBytes.
void TestHttpResponseReader::framing()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, keepOpen);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(bool, responded);
    // However the bytes come and however the body is asked for, the reading is the same.
    for (const qsizetype piece : {qsizetype(1), qsizetype(7), HttpResponseReader::ReadBufferBytes}) {
        for (const qint64 readSize : {qint64(3), HttpResponseReader::ReadBufferBytes}) {
            const QString where = QStringLiteral("pieces of %1, reads of %2").arg(piece).arg(readSize);
            HttpResponseReader reader;
            const Fed fed = feed(reader, raw, piece, readSize, keepOpen);
            QVERIFY2(fed.body == body, qPrintable(where));
            QVERIFY2(!fed.overAsked, qPrintable(where));
            // Holds even for the 300 KiB rows: the reader must never buffer more than
            // ReadBufferBytes.
            QVERIFY2(fed.mostHeld <= HttpResponseReader::ReadBufferBytes, qPrintable(where));
            QVERIFY2(reader.isFinished(), qPrintable(where)); // the framing alone ends it, or the close
            // With an empty expected error, contains("") is always true, so the check reduces to
            // failed() being false.
            QVERIFY2(reader.failed() == !error.isEmpty() && reader.errorString().contains(error),
                     qPrintable(where + ": " + reader.errorString()));
            // A failing reader may still have its head, as in the short-body and chunk-error rows.
            QVERIFY2(reader.hasHead() == responded, qPrintable(where));
        }
    }
}

// Rows for how the head is kept: status line bytes, header lookup, and which bytes make a head
// malformed.
void TestHttpResponseReader::head_data()
{
    QTest::addColumn<QByteArray>("head");       // the whole head, its blank line included
    QTest::addColumn<QByteArray>("statusLine"); // as the reader keeps it; empty: no head
    QTest::addColumn<QByteArray>("name");       // a header to look at
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("error");

    QTest::newRow("HTTP/1.0 kept") << QByteArray("HTTP/1.0 200 OK\r\n\r\n") << QByteArray("HTTP/1.0 200 OK")
                                   << QByteArray() << QByteArray() << "";
    QTest::newRow("no reason") << QByteArray("HTTP/1.0 202\r\nServer: s\r\n\r\n") << QByteArray("HTTP/1.0 202")
                               << QByteArray("Server") << QByteArray("s") << "";
    // Both blanks in the reason and the trailing blank stay, byte for byte.
    QTest::newRow("blanks in the reason kept") << QByteArray("HTTP/1.1 503 Busy  Now \r\n\r\n")
                                               << QByteArray("HTTP/1.1 503 Busy  Now ") << QByteArray() << QByteArray() << "";
    QTest::newRow("Latin-1 reason kept") << QByteArray("HTTP/1.1 404 Nicht gefunden \xfc\r\n\r\n")
                                         << QByteArray("HTTP/1.1 404 Nicht gefunden \xfc") << QByteArray() << QByteArray() << "";
    // "Server " and "X-Tab\t" are accepted. The lookup by "server" matching "Server" shows
    // header() ignores case.
    QTest::newRow("blank before the colon") << QByteArray("HTTP/1.1 200 OK\r\nServer : x\r\nX-Tab\t: y\r\n\r\n")
                                            << QByteArray("HTTP/1.1 200 OK") << QByteArray("server") << QByteArray("x") << "";
    // The continuation line " \t two" is joined to "one" with a single blank.
    QTest::newRow("folded value") << QByteArray("HTTP/1.1 200 OK\r\nX-Long: one\r\n \t two\r\n\r\n")
                                  << QByteArray("HTTP/1.1 200 OK") << QByteArray("X-Long") << QByteArray("one two") << "";
    // 330 tokens of 36 bytes plus a 31-byte prefix make 11911 bytes. The token's trailing blank is
    // dropped from the value, hence csp.trimmed().
    const QByteArray csp = "default-src 'self'; script-src " + QByteArray("'sha256-abcdefghijklmnopqrstuvwxyz' ").repeated(330);
    QTest::newRow("11 KB header line") << "HTTP/1.1 200 OK\r\nContent-Security-Policy: " + csp + "\r\n\r\n"
                                       << QByteArray("HTTP/1.1 200 OK") << QByteArray("Content-Security-Policy")
                                       << csp.trimmed() << "";
    // 299 identical lines and a different last one. header() must give the first value, and head()
    // checks all 300 are kept.
    QTest::newRow("300 Set-Cookie lines") << "HTTP/1.1 200 OK\r\n" + QByteArray("Set-Cookie: c=1; Path=/\r\n").repeated(299)
                                                 + "Set-Cookie: last=1\r\n\r\n"
                                          << QByteArray("HTTP/1.1 200 OK") << QByteArray("Set-Cookie") << QByteArray("c=1; Path=/") << "";

    // A bare CR is a blank: it can split no line, so no forged line reaches a log.
    QTest::newRow("bare CR in the reason") << QByteArray("HTTP/1.1 200 OK\rStatus: HTTP/1.1 500 FAKE\r\n\r\n")
                                           << QByteArray("HTTP/1.1 200 OK Status: HTTP/1.1 500 FAKE") << QByteArray()
                                           << QByteArray() << "";
    // The bare CR becomes a blank inside the value and does not start a new header.
    QTest::newRow("bare CR in a value") << QByteArray("HTTP/1.1 200 OK\r\nX-Note: 200 OK\rStatus: HTTP/1.1 500 FAKE\r\n\r\n")
                                        << QByteArray("HTTP/1.1 200 OK") << QByteArray("X-Note")
                                        << QByteArray("200 OK Status: HTTP/1.1 500 FAKE") << "";
    // Every other control character but HTAB makes the head malformed.
    const QByteArray ok = "HTTP/1.1 200 OK";
    // Every row expects no head; the error names the line kind, status or header, in which the
    // byte sits.
    const struct
    {
        const char *name;
        QByteArray head;
        const char *error;
    } malformed[] = {
        {"Ctrl-Z in the reason", ok + "\x1a\r\n\r\n", "malformed status line"},
        {"NUL in the reason", ok + QByteArray(1, '\0') + "x\r\n\r\n", "malformed status line"},
        {"ESC in the reason", ok + "\x1b[2J\r\n\r\n", "malformed status line"},
        {"DEL in the reason", ok + "\x7f\r\n\r\n", "malformed status line"},
        {"Ctrl-Z in a value", ok + "\r\nX-A: a\x1a" "b\r\n\r\n", "malformed header line"},
        {"NUL in a value", ok + "\r\nX-A: a" + QByteArray(1, '\0') + "b\r\n\r\n", "malformed header line"},
        {"ESC in a value", ok + "\r\nX-A: \x1b]0;title\x07\r\n\r\n", "malformed header line"},
        {"vertical tab in a name", ok + "\r\nX\x0b" "A: a\r\n\r\n", "malformed header line"},
        {"control character in an interim head", "HTTP/1.1 100 Go\x1a\r\n\r\n" + ok + "\r\n\r\n", "malformed status line"},
        {"blank inside a name", ok + "\r\nX A: a\r\n\r\n", "malformed header line"},
        {"no name", ok + "\r\n: a\r\n\r\n", "malformed header line"},
        {"fold before any header", ok + "\r\n folded\r\n\r\n", "malformed header line"},
    };
    for (const auto &row : malformed)
        QTest::newRow(row.name) << row.head << QByteArray() << QByteArray() << QByteArray() << row.error;
}

// Each head is fed one byte at a time and then whole, with reads of up to 1024 bytes.
void TestHttpResponseReader::head()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, statusLine);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QFETCH(QString, error);
    for (const qsizetype piece : {qsizetype(1), HttpResponseReader::ReadBufferBytes}) {
        HttpResponseReader reader;
        // keepOpen is true, so success or failure must come from the head bytes alone, never from
        // a close.
        feed(reader, head, piece, 1024, true);
        QVERIFY2(reader.errorString().contains(error) && reader.failed() == !error.isEmpty(), qPrintable(reader.errorString()));
        QCOMPARE(reader.hasHead(), error.isEmpty());
        if (!error.isEmpty())
            continue;
        QCOMPARE(reader.statusLine(), statusLine);
        // "HTTP/1.x " is nine bytes, so mid(9, 3) is the code: "HTTP/1.0 202" gives 202.
        QCOMPARE(reader.statusCode(), statusLine.mid(9, 3).toInt());
        if (!name.isEmpty())
            QCOMPARE(reader.header(name), value);
        // Only the 300-line row looks up Set-Cookie.
        if (name == "Set-Cookie")
            QCOMPARE(reader.headers().size(), 300); // every line is kept
    }
}

// The head size bound and the interim-response count, each tested at the limit and one past it.
void TestHttpResponseReader::headBounds()
{
    const QByteArray status = "HTTP/1.1 200 OK\r\n";
    const QByteArray end = "\r\n";
    // A head of exactly the bound is read, one byte more is refused; the lines may be as long
    // as the head allows.
    const qsizetype fill = HttpResponseReader::MaxHeadBytes - status.size() - end.size() - 5;
    const QByteArray exact = status + "X: " + QByteArray(fill, 'h') + "\r\n" + end;
    // Guards the arithmetic above, so "one byte longer" really is one past the bound.
    QCOMPARE(exact.size(), HttpResponseReader::MaxHeadBytes);
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool keepOpen;
        const char *error;
    } cases[] = {
        {"head of the bound", exact + "body", false, ""},
        {"head one byte longer", status + "X: " + QByteArray(fill + 1, 'h') + "\r\n" + end + "body", false,
         "the server sent a head longer than 262144 bytes"},
        {"status line without end", "HTTP/1.1 200 " + QByteArray(HttpResponseReader::MaxHeadBytes, 'r'), true,
         "the server sent a head longer than 262144 bytes"},
        {"many lines over the bound", status + QByteArray("X-N: 1\r\n").repeated(40000) + end, true,
         "the server sent a head longer than 262144 bytes"},
        {"32 interim heads", QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(32) + status + end + "body", false, ""},
        {"33 interim heads", QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(33) + status + end + "body", false,
         "the server sent more than 32 interim responses"},
    };
    // The "many lines" case is 40000 lines of 8 bytes, 320000 in all, well past the bound. The
    // status-line case keeps the connection open, so it must fail by size alone.
    for (const auto &c : cases) {
        // Pieces of 1000 and of ReadBufferBytes; reads ask for 1 MiB, more than the buffer holds.
        for (const qsizetype piece : {qsizetype(1000), HttpResponseReader::ReadBufferBytes}) {
            HttpResponseReader reader;
            const Fed fed = feed(reader, c.bytes, piece, 1 << 20, c.keepOpen);
            const QString what = QString::fromLatin1(c.name) + QStringLiteral(": ") + reader.errorString();
            QVERIFY2(reader.errorString() == QLatin1String(c.error), qPrintable(what));
            QVERIFY2(reader.isFinished(), qPrintable(what)); // refused at once, not when the server stops
            QVERIFY2(fed.mostHeld <= HttpResponseReader::ReadBufferBytes, qPrintable(what));
            // An empty error string marks an accepted case, whose body must come through after the
            // head.
            if (!*c.error)
                QVERIFY2(fed.body == "body", qPrintable(what));
        }
    }
}

// Status lines whose code the reader maps to 500 when it lies outside 100 to 599.
void TestHttpResponseReader::statusCodes_data()
{
    QTest::addColumn<QByteArray>("statusLine");
    QTest::addColumn<int>("code"); // as the reader reads it
    QTest::newRow("599") << QByteArray("HTTP/1.1 599 Last") << 599;
    // A code outside 100-599 is a server error; below 100 it is no interim answer either.
    QTest::newRow("099") << QByteArray("HTTP/1.1 099") << 500;
    QTest::newRow("000") << QByteArray("HTTP/1.1 000 Zero") << 500;
    QTest::newRow("600") << QByteArray("HTTP/1.1 600") << 500;
    QTest::newRow("999 Odd") << QByteArray("HTTP/1.1 999 Odd") << 500;
}

void TestHttpResponseReader::statusCodes()
{
    QFETCH(QByteArray, statusLine);
    QFETCH(int, code);
    HttpResponseReader reader;
    // The length still frames the body whatever code was read, so "body" is delivered.
    const Fed fed = feed(reader, statusLine + "\r\nContent-Length: 4\r\n\r\nbody", 7, 1024, true);
    QVERIFY2(!reader.failed(), qPrintable(reader.errorString()));
    QCOMPARE(reader.statusCode(), code);
    QCOMPARE(reader.statusLine(), statusLine);
    QCOMPARE(fed.body, QByteArray("body"));

    // A proxy's answer is read the same way.
    HttpResponseReader tunnel(HttpResponseReader::TunnelAnswer);
    // Appended at once, not through feed(). The tunnel reader must take the head in one call.
    tunnel.append(statusLine + "\r\n\r\n");
    QVERIFY(tunnel.hasHead());
    QCOMPARE(tunnel.statusCode(), code);
}

// A tunnel reader finishes on its final head and treats what follows by the code it got.
void TestHttpResponseReader::tunnelAnswer()
{
    // The head alone is the answer; a standing tunnel carries nothing before the client speaks.
    HttpResponseReader standing(HttpResponseReader::TunnelAnswer);
    // The 100 head is skipped. After the final head room() is 0, so no further bytes are asked
    // for.
    standing.append("HTTP/1.1 100 Wait\r\n\r\nHTTP/1.0 200 Connection established\r\nProxy-Agent: p\r\n\r\n");
    QVERIFY(standing.isFinished() && !standing.failed());
    QCOMPARE(standing.statusLine(), QByteArray("HTTP/1.0 200 Connection established"));
    QCOMPARE(standing.room(), 0);

    HttpResponseReader early(HttpResponseReader::TunnelAnswer);
    // Bytes after a 200 head fail the reader instead of being kept as a body.
    early.append("HTTP/1.1 200 OK\r\n\r\n\x16\x03\x01");
    QCOMPARE(early.errorString(), QStringLiteral("the proxy sent more than its answer"));

    HttpResponseReader refused(HttpResponseReader::TunnelAnswer);
    // Unlike the 200 case, body bytes after a 407 head neither fail the reader nor are waited for.
    refused.append("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 5\r\n\r\nnope!");
    QVERIFY(refused.isFinished() && !refused.failed());
    QCOMPARE(refused.statusCode(), 407);

    HttpResponseReader silent(HttpResponseReader::TunnelAnswer);
    silent.append("HTTP/1.1 2");
    // The close comes in the middle of the status line, so no answer was read.
    silent.close();
    QCOMPARE(silent.errorString(), QStringLiteral("the proxy closed the connection without an answer"));

    HttpResponseReader forged(HttpResponseReader::TunnelAnswer);
    // An escape byte in the reason is refused as in a normal response, with a proxy-worded error.
    forged.append("HTTP/1.1 403 No\x1b[1m\r\n\r\n");
    QCOMPARE(forged.errorString(), QStringLiteral("the proxy sent a malformed status line"));
}

// Head bytes become text as UTF-8 when they decode, and byte by byte as Latin-1 when they do not.
void TestHttpResponseReader::headText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QByteArray("HTTP/1.1 200 OK") << QStringLiteral("HTTP/1.1 200 OK");
    QTest::newRow("UTF-8") << QByteArray("HTTP/1.1 404 Nicht gefunden \xc3\xbc") << QStringLiteral("HTTP/1.1 404 Nicht gefunden ü");
    QTest::newRow("Latin-1") << QByteArray("HTTP/1.1 404 Nicht gefunden \xfc") << QStringLiteral("HTTP/1.1 404 Nicht gefunden ü");
    // A lone lead byte is invalid UTF-8, so the whole line falls back to Latin-1 and \xc3 becomes
    // Ã.
    QTest::newRow("cut UTF-8") << QByteArray("HTTP/1.1 200 \xc3") << QStringLiteral("HTTP/1.1 200 Ã");
}

void TestHttpResponseReader::headText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // The free function headText, not a member of the reader.
    QCOMPARE(::headText(bytes), text);
}

QTEST_GUILESS_MAIN(TestHttpResponseReader)
#include "tst_httpresponse.moc"
