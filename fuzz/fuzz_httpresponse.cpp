// Feeds arbitrary server bytes to the HTTP response reader, whole and in pieces of random sizes,
// reads its body in pieces of random sizes, and checks that the reading does not depend on how the bytes
// came, that no body piece is larger than asked, that the response ends exactly once, that no
// control character reaches the head, that a final answer's code lies in 200-599, and that the
// reader holds no more than its bounds.
#include "httpresponse.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Names the invariant that failed before the fuzzer reports the crash.
#define check(condition) \
    do { \
        if (!(condition)) { \
            std::fprintf(stderr, "violated: %s (line %d)\n", #condition, __LINE__); \
            std::abort(); \
        } \
    } while (false)

// Small sizes, from a generator the input seeds, so that one input always cuts the same way.
struct Sizes
{
    uint32_t state;
    qint64 next(qint64 most)
    {
        state = state * 1664525u + 1013904223u;
        return 1 + qint64((state >> 8) % uint32_t(most));
    }
};

struct Outcome
{
    QByteArray statusLine, body;
    HttpResponseReader::Headers headers;
    bool failed = false;
    QString error;
    bool operator==(const Outcome &) const = default;
};

void checkHead(const HttpResponseReader &reader)
{
    qsizetype held = reader.statusLine().size();
    const auto clean = [](const QByteArray &bytes) {
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte < 0x20 && c != '\t') || byte == 0x7f)
                return false;
        }
        return true;
    };
    check(clean(reader.statusLine()));
    for (const auto &[name, value] : reader.headers()) {
        check(clean(name) && clean(value) && !name.isEmpty());
        held += name.size() + value.size();
    }
    check(held <= HttpResponseReader::MaxHeadBytes);
}

// Feeds the bytes as a socket would (never more than room()) and reads the body as a client
// would; pieces and reads of at most the given sizes (0: as large as allowed).
Outcome run(const QByteArray &bytes, HttpResponseReader::Kind kind, qint64 piece, qint64 readSize, uint32_t seed)
{
    HttpResponseReader reader(kind);
    Sizes sizes{seed};
    Outcome outcome;
    qsizetype offset = 0;
    bool closed = false;
    while (!reader.isFinished()) {
        bool moved = false;
        const qsizetype room = reader.room();
        check(room >= 0 && room <= HttpResponseReader::ReadBufferBytes);
        if (offset < bytes.size() && room > 0) {
            const qint64 n = std::min<qint64>({piece ? sizes.next(piece) : room, room, bytes.size() - offset});
            reader.append(QByteArrayView(bytes.constData() + offset, n));
            offset += n;
            moved = true;
        } else if (offset == bytes.size() && !closed) {
            reader.close();
            closed = true;
            moved = true;
        }
        check(reader.buffered() <= HttpResponseReader::ReadBufferBytes);
        if (reader.hasHead() && kind == HttpResponseReader::Response) {
            const qint64 ask = readSize ? sizes.next(readSize) : HttpResponseReader::ReadBufferBytes;
            const QByteArray got = reader.read(ask);
            check(got.size() <= ask);
            outcome.body += got;
            moved = moved || !got.isEmpty();
        }
        // A reader that takes nothing, gives nothing and has not ended would hang its client.
        check(moved || reader.isFinished());
    }
    // One end: it stays, and nothing more comes out.
    const bool failed = reader.failed();
    check(reader.room() == 0 && failed == !reader.errorString().isEmpty());
    reader.append("HTTP/1.1 200 OK\r\n\r\nmore");
    reader.close();
    check(reader.read(1024).isEmpty() && reader.isFinished() && reader.failed() == failed);
    checkHead(reader);
    // Whatever three digits were sent, a final answer's code is one of the classes it is read by.
    check(!reader.hasHead() || (reader.statusCode() >= 200 && reader.statusCode() <= 599));
    outcome.statusLine = reader.statusLine();
    outcome.headers = reader.headers();
    outcome.failed = reader.failed();
    outcome.error = reader.errorString();
    (void)headText(outcome.statusLine);
    return outcome;
}

} // namespace

// The first byte chooses the kind of answer and the padding, the next four seed the sizes; the
// rest is what the server sends. Padding puts a header of nearly MaxHeadBytes after the first
// line, so that the head's bound is met by short inputs; it is slow, so one input in eight has it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    const uint8_t flags = data[0];
    const uint32_t seed = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 | uint32_t(data[4]) << 24;
    QByteArray bytes(reinterpret_cast<const char *>(data) + 5, qsizetype(size - 5));
    const auto kind = flags & 1 ? HttpResponseReader::TunnelAnswer : HttpResponseReader::Response;
    if ((flags & 0x0e) == 0x0e) {
        const qsizetype lineEnd = bytes.indexOf('\n');
        const qsizetype at = lineEnd < 0 ? bytes.size() : lineEnd + 1;
        const qsizetype fill = HttpResponseReader::MaxHeadBytes - 64 + (flags >> 4) * 8;
        bytes.insert(at, "X-Pad: " + QByteArray(fill, 'p') + "\r\n");
    }
    const Outcome whole = run(bytes, kind, 0, 0, seed);
    const Outcome pieces = run(bytes, kind, 1 + (seed & 0xff), 1 + (seed >> 8 & 0x3ff), seed);
    // A tunnel's answer may meet the origin's first bytes or not, as the pieces fall.
    check(kind == HttpResponseReader::TunnelAnswer || whole == pieces);
    return 0;
}
