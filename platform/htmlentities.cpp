// HTML's character references: an attribute value read as a browser reads it.
#include "htmlentities.h"
#include "codec.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

struct NamedReference
{
    const char *name; // without its ";"
    char32_t first;
    char32_t second; // 0: none
    bool legacy;     // also read without the ";"
};

constexpr NamedReference kNamed[] = {
#include "htmlentitytable.inc"
};

constexpr qsizetype kLongestName = 32;

bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

const NamedReference *findNamed(const QByteArray &name)
{
    const auto *end = std::end(kNamed);
    const auto *at = std::lower_bound(std::begin(kNamed), end, name,
                                      [](const NamedReference &r, const QByteArray &n) { return std::strcmp(r.name, n.constData()) < 0; });
    return at != end && name == at->name ? at : nullptr;
}

void appendCodePoint(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

// A numeric reference's code point after HTML's replacements.
char32_t numericCodePoint(char32_t n)
{
    if (n == 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF))
        return 0xFFFD;
    if (n >= 0x80 && n <= 0x9F)
        return cp1252::decodeByte(static_cast<unsigned char>(n)).unicode();
    return n;
}

// Reads the numeric reference at value[at] ("&#..."); the characters it used, 0 when none.
qsizetype readNumeric(QStringView value, qsizetype at, QString &out)
{
    qsizetype i = at + 2;
    const bool hex = i < value.size() && (value[i] == u'x' || value[i] == u'X');
    if (hex)
        ++i;
    const int base = hex ? 16 : 10;
    const qsizetype digitsFrom = i;
    char32_t n = 0;
    auto digitOf = [hex](char16_t u) {
        if (u >= '0' && u <= '9')
            return int(u - '0');
        if (hex && u >= 'a' && u <= 'f')
            return int(u - 'a' + 10);
        if (hex && u >= 'A' && u <= 'F')
            return int(u - 'A' + 10);
        return -1;
    };
    for (; i < value.size(); ++i) {
        const int digit = digitOf(value[i].unicode());
        if (digit < 0)
            break;
        n = std::min<char32_t>(n * base + char32_t(digit), 0x110000); // past U+10FFFF is all one
    }
    if (i == digitsFrom)
        return 0;
    if (i < value.size() && value[i] == u';')
        ++i;
    appendCodePoint(out, numericCodePoint(n));
    return i - at;
}

// Reads the named reference at value[at] ("&name"); the characters it used, 0 when none.
qsizetype readNamed(QStringView value, qsizetype at, QString &out)
{
    qsizetype end = at + 1;
    while (end < value.size() && end - at - 1 < kLongestName && isAsciiAlnum(value[end]))
        ++end;
    QByteArray name = value.sliced(at + 1, end - at - 1).toLatin1();
    const NamedReference *found = nullptr;
    qsizetype used = 0;
    if (end < value.size() && value[end] == u';' && (found = findNamed(name)))
        used = end + 1 - at;
    // Without the ";", the longest old name that the text starts with.
    for (; !found && !name.isEmpty(); name.chop(1)) {
        const NamedReference *legacy = findNamed(name);
        if (legacy && legacy->legacy) {
            const qsizetype next = at + 1 + name.size();
            // In an attribute value such a name is text when a letter, a digit or "=" follows.
            if (next < value.size() && (isAsciiAlnum(value[next]) || value[next] == u'='))
                return 0;
            found = legacy;
            used = next - at;
        }
    }
    if (!found)
        return 0;
    appendCodePoint(out, found->first);
    if (found->second)
        appendCodePoint(out, found->second);
    return used;
}

} // namespace

QString decodeAttributeValue(QStringView value)
{
    qsizetype amp = value.indexOf(u'&');
    if (amp < 0)
        return value.toString();
    QString out;
    out.reserve(value.size());
    qsizetype from = 0;
    for (; amp >= 0; amp = value.indexOf(u'&', from)) {
        out += value.sliced(from, amp - from);
        const bool numeric = amp + 1 < value.size() && value[amp + 1] == u'#';
        const qsizetype used = numeric ? readNumeric(value, amp, out) : readNamed(value, amp, out);
        if (used == 0) {
            out += u'&';
            from = amp + 1;
        } else {
            from = amp + used;
        }
    }
    out += value.sliced(from);
    return out;
}
