// The page copy read once, decoded as far as the head read and the body check look.
#include "pagecopy.h"
#include "codec.h"
#include "paths.h"
#include "workbuffer.h"

#include <QFile>

#include <algorithm>

namespace {
constexpr qsizetype Piece = 64 * 1024;

// Bytes at the end of a piece that begin a UTF-8 sequence the piece does not finish: they are
// checked together with the next piece. A lead byte always starts a character of valid UTF-8,
// so cutting before it never splits one.
template<class ByteAt>
qsizetype unfinishedTail(qsizetype n, ByteAt byteAt)
{
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const unsigned b = byteAt(n - back);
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
        const qsizetype open = unfinishedTail(bytes.size(), [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); });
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

// The kept bytes, widened one to a unit, decoded in place as the whole page is decoded
// (decodePageText): as UTF-8 when the whole file is valid UTF-8, so that this is a prefix of
// valid UTF-8 (a sequence cut off at its end is dropped), and as Windows-1252 otherwise. The text
// only ever gets shorter, so it is written over itself.
void decodeInPlace(QString &text, bool utf8, bool whole)
{
    QChar *d = text.data();
    qsizetype n = text.size();
    if (!utf8) {
        // Each unit holds one byte as it was read.
        for (qsizetype i = 0; i < n; ++i)
            d[i] = cp1252::decodeByte(static_cast<unsigned char>(d[i].unicode()));
        return;
    }
    if (!whole)
        n -= unfinishedTail(n, [d](qsizetype i) { return unsigned(d[i].unicode()); });
    auto low6 = [d](qsizetype i) { return char32_t(d[i].unicode() & 0x3F); };
    qsizetype w = 0;
    for (qsizetype r = 0; r < n;) {
        const char32_t b = d[r].unicode();
        if (b < 0x80) {
            d[w++] = QChar(char16_t(b));
            r += 1;
        } else if (b < 0xE0) {
            d[w++] = QChar(char16_t(((b & 0x1F) << 6) | low6(r + 1)));
            r += 2;
        } else if (b < 0xF0) {
            d[w++] = QChar(char16_t(((b & 0x0F) << 12) | (low6(r + 1) << 6) | low6(r + 2)));
            r += 3;
        } else {
            const char32_t c = ((b & 0x07) << 18) | (low6(r + 1) << 12) | (low6(r + 2) << 6) | low6(r + 3);
            d[w++] = QChar(QChar::highSurrogate(c));
            d[w++] = QChar(QChar::lowSurrogate(c));
            r += 4;
        }
    }
    text.truncate(w);
    // The decoder drops a byte order mark at the start, and decodePageText one more after it.
    for (int k = 0; k < 2 && text.startsWith(QChar(0xFEFF)); ++k)
        text.remove(0, 1);
}
} // namespace

bool PageCopy::load(const QString &path)
{
    *this = PageCopy();
    QFile file(resolvePath(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    return load([&file](char *buffer, qint64 max) { return file.read(buffer, max); }, file.size());
}

bool PageCopy::load(const Reader &read, qint64 sizeHint)
{
    *this = PageCopy();

    // Bytes are kept from the start until the body check's share after the first "<body" is in
    // hand: BodyShareUnits units take at most three bytes each, and one sequence may be cut.
    // They are widened into the text as they come, one unit each: for ASCII that already is
    // their text in either encoding, and the rest is decoded in place once the whole file has
    // told its encoding. The rest of the file only passes through one piece's buffer.
    const qsizetype share = 3 * MetaTagAnalysis::BodyShareUnits + 4;
    QString text;
    // Reserved, not touched: room the file does not fill costs nothing. A file too large for
    // that grows the text as needed instead.
    constexpr qsizetype ReservedUnits = 64 * 1024 * 1024;
    text.reserve(std::clamp<qsizetype>(sizeHint, Piece, ReservedUnits) + Piece);
    qsizetype keepTo = -1; // once the body tag is found: how many bytes to keep
    bool ascii = true;
    bool whole = true;
    Utf8Check utf8;
    QByteArray buffer(Piece, Qt::Uninitialized);
    for (;;) {
        const qint64 n = read(buffer.data(), Piece);
        if (n < 0 || n > Piece)
            return false;
        if (n == 0)
            break;
        const QByteArrayView piece(buffer.constData(), n);
        utf8.add(piece);
        const qsizetype before = text.size();
        if (keepTo >= 0 && before >= keepTo) {
            whole = false;
            continue;
        }
        if (text.capacity() < before + n)
            text.reserve(2 * (before + n));
        text.resize(before + n);
        QChar *d = text.data() + before;
        unsigned any = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const auto b = static_cast<unsigned char>(piece[i]);
            any |= b;
            d[i] = QChar(char16_t(b));
        }
        ascii = ascii && any < 0x80;
        // No character of 0x80 to 0xFF folds to an ASCII letter, so this finds the bytes of the
        // first "<body", which stands first in the text in either encoding as well.
        if (keepTo < 0) {
            const qsizetype body = nocase::indexOf(text, u"<body", std::max<qsizetype>(0, before - 4));
            if (body >= 0)
                keepTo = body + 5 + share;
        }
        if (keepTo >= 0 && text.size() > keepTo) {
            text.truncate(keepTo);
            whole = false;
        }
    }
    if (!ascii)
        decodeInPlace(text, utf8.valid(), whole);
    split(std::move(text), whole);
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
        const bool toEnd = whole && start + n == text.size();
        // Line breaks as the work buffer holds the page: the share starts after a letter, so no
        // CR LF is split at its start, and one cut at its end lies past what the check reads.
        m_body.text = plainTextBreaks(text.sliced(start, n));
        if (toEnd && !m_body.text.endsWith(u"\r\n"))
            m_body.text += u"\r\n";
        text.truncate(start);
    }
    m_head = std::move(text);
}
