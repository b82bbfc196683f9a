// The page copy read once, decoded as far as the head read and the body check look.
#include "pagecopy.h"
#include "codec.h"
#include "paths.h"
#include "workbuffer.h"

#include <QFile>
#include <QStringDecoder>

#include <cstring>

namespace {
constexpr qsizetype Piece = 64 * 1024;

// Bytes at the end of a piece that begin a UTF-8 sequence the piece does not finish: they are
// checked together with the next piece. A lead byte always starts a character of valid UTF-8,
// so cutting before it never splits one.
qsizetype unfinishedTail(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(bytes[n - back]);
        if ((b & 0xC0) == 0x80)
            continue; // a continuation byte: its lead lies further back
        const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// Whether a file is valid UTF-8, told from its bytes as they are read a piece at a time.
class Utf8Check
{
public:
    void add(QByteArrayView bytes)
    {
        if (!m_valid)
            return;
        if (!m_carry.isEmpty()) {
            // Finish the sequence the last piece began, and check it on its own.
            const auto lead = static_cast<unsigned char>(m_carry[0]);
            const qsizetype need = (lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2) - m_carry.size();
            const qsizetype take = std::min(need, bytes.size());
            m_carry.append(bytes.first(take));
            bytes = bytes.sliced(take);
            if (take < need)
                return;
            m_valid = QByteArrayView(m_carry).isValidUtf8();
            m_carry.clear();
            if (!m_valid)
                return;
        }
        const qsizetype open = unfinishedTail(bytes);
        m_valid = bytes.first(bytes.size() - open).isValidUtf8();
        if (open > 0)
            m_carry = bytes.last(open).toByteArray();
    }
    // A sequence left unfinished at the very end makes the file invalid.
    bool valid() const { return m_valid && m_carry.isEmpty(); }

private:
    bool m_valid = true;
    QByteArray m_carry;
};

// Position of the first "<body" in bytes (letters in any case) at or after from, or -1. In a page
// decoded as UTF-8 or as Windows-1252 the first "<body" of the text stands at the first one of the
// bytes: no character beyond ASCII folds to one of its letters, and ASCII bytes decode to themselves.
qsizetype findBodyTag(QByteArrayView bytes, qsizetype from)
{
    const char *d = bytes.data();
    const qsizetype n = bytes.size();
    for (qsizetype p = from; p + 5 <= n;) {
        const void *lt = std::memchr(d + p, '<', size_t(n - 4 - p));
        if (!lt)
            return -1;
        p = static_cast<const char *>(lt) - d;
        if ((d[p + 1] | 0x20) == 'b' && (d[p + 2] | 0x20) == 'o' && (d[p + 3] | 0x20) == 'd' && (d[p + 4] | 0x20) == 'y')
            return p;
        ++p;
    }
    return -1;
}

// The first bytes of a file decoded as decodePageText decodes the whole file; for UTF-8 a
// sequence cut off at the end of the bytes kept is dropped.
QString decodeStart(QByteArray bytes, bool utf8, bool whole)
{
    if (!utf8)
        return cp1252::decode(bytes);
    if (!whole)
        bytes.chop(unfinishedTail(bytes));
    return decodePageText(bytes);
}
} // namespace

bool PageCopy::load(const QString &path)
{
    *this = PageCopy();
    QFile file(resolvePath(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;

    // Bytes are kept from the start until the body check's share after the first "<body" is in
    // hand: BodyShareUnits units take at most three bytes each, and one sequence may be cut.
    const qsizetype share = 3 * MetaTagAnalysis::BodyShareUnits + 4;
    QByteArray kept;
    // Reserved, not touched: memory the file does not fill costs nothing.
    kept.reserve(std::max<qsizetype>(file.size(), Piece) + Piece);
    qsizetype keepTo = -1; // once the body tag is found: how many bytes to keep
    QByteArray scratch;
    Utf8Check utf8;
    bool whole = true;
    for (;;) {
        const bool keeping = keepTo < 0 || kept.size() < keepTo;
        char *into;
        if (keeping) {
            if (kept.capacity() - kept.size() < Piece)
                kept.reserve(kept.capacity() * 2);
            into = kept.data() + kept.size();
        } else {
            scratch.resize(Piece);
            into = scratch.data();
        }
        const qint64 n = file.read(into, Piece);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        utf8.add(QByteArrayView(into, n));
        if (!keeping) {
            whole = false;
            continue;
        }
        const qsizetype before = kept.size();
        kept.resize(before + n);
        if (keepTo < 0) {
            const qsizetype body = findBodyTag(kept, std::max<qsizetype>(0, before - 4));
            if (body >= 0)
                keepTo = body + 5 + share;
        }
        if (keepTo >= 0 && kept.size() > keepTo) {
            kept.truncate(keepTo);
            whole = false;
        }
    }
    split(decodeStart(std::move(kept), utf8.valid(), whole), whole);
    m_loaded = true;
    return true;
}

void PageCopy::setText(const QString &text)
{
    *this = PageCopy();
    split(text, true);
    m_loaded = true;
}

void PageCopy::split(QString text, bool whole)
{
    using namespace MetaTagAnalysis;
    const qsizetype body = nocase::indexOf(text, u"<body");
    if (body >= 0) {
        const qsizetype start = body + 5;
        const qsizetype n = std::min(text.size() - start, BodyShareUnits);
        m_body.found = true;
        m_body.before = text[body + 4];
        m_body.toEnd = whole && start + n == text.size();
        // Line breaks as the work buffer holds the page: the share starts after a letter, so no
        // CR LF is split at its start, and one cut at its end lies past what the check reads.
        m_body.text = plainTextBreaks(text.sliced(start, n));
        if (m_body.toEnd && !m_body.text.endsWith(u"\r\n"))
            m_body.text += u"\r\n";
        text.truncate(start);
    }
    m_head = std::move(text);
}
