// Windows-1252 encoding and decoding of the data files, and the decoding of page copies.
#include "codec.h"
#include "error.h"

#include <QStringDecoder>

#include <algorithm>

namespace {
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int encodeChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

// The whole character at i: a surrogate pair is one character, a lone surrogate stands for itself.
char32_t codePointAt(const QString &text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

QString refusalText(char32_t cp)
{
    const QString code = QString::number(cp, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    // A lone surrogate cannot be shown; naming its code is all there is.
    if (QChar::isSurrogate(cp))
        return QStringLiteral("The character U+%1 (half of a character pair) cannot be saved in a Windows-1252 text file").arg(code);
    return QStringLiteral("The character '%1' (U+%2) cannot be saved in a Windows-1252 text file")
        .arg(QString::fromUcs4(&cp, 1), code);
}
} // namespace

namespace cp1252 {

QChar decodeByte(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b); }

QString decode(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = decodeByte(b);
    }
    return out;
}

bool canEncode(const QString &text, char32_t *offending)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (encodeChar(text[i].unicode()) < 0) {
            if (offending)
                *offending = codePointAt(text, i);
            return false;
        }
    }
    return true;
}

QByteArray encode(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = encodeChar(text[i].unicode());
        if (b < 0)
            throw Exception(refusalText(codePointAt(text, i)));
        out[i] = static_cast<char>(b);
    }
    return out;
}

} // namespace cp1252

QString decodePageText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    return cp1252::decode(bytes);
}

bool readsAsUtf8(const QByteArray &bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    // The same decoder and test as decodePageText, so that the two never disagree.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes); // decoding happens when the result is taken
    return !utf8.hasError();
}
