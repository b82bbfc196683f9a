// The text encodings of the programs' files: Windows-1252 data files and page copies.
#pragma once
#include <QByteArray>
#include <QString>

// Every data file of the programs is 8-bit Windows-1252 text. The five byte values that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control
// characters of the same number, so every byte round-trips exactly.
namespace cp1252 {
QString decode(const QByteArray &bytes);
// The character one byte stands for.
QChar decodeByte(unsigned char byte);
// Throws Exception naming the first character Windows-1252 cannot hold (the whole character,
// U+1F600 rather than half of its surrogate pair).
QByteArray encode(const QString &text);
// True when every character of text can be encoded; otherwise the first one that cannot.
bool canEncode(const QString &text, char32_t *offending = nullptr);
} // namespace cp1252

// A page copy is the web's own page: UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise.
QString decodePageText(const QByteArray &bytes);
// True when decodePageText takes bytes for UTF-8 and they go beyond ASCII: Windows-1252 text
// with these bytes ("\u00c3\u00a9" is C3 A9) would be read back as other text.
bool readsAsUtf8(const QByteArray &bytes);
