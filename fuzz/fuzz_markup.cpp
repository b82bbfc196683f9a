// Feeds arbitrary bytes to the start-tag scanner, whole and in pieces, and checks that the
// pieces give the same tags, that the scanner never holds more than one tag's worth of bytes,
// and that the robot's link and base resolution (character references decoded) takes every
// value it is given: a link is an http or https URL (its scheme as written, in any case) that
// the HTTP client takes as it is, or none; a base an absolute URL with a host, or none.
// fuzz_markup.dict holds the markup that switches the scanner's states:
//   fuzz_markup -dict=fuzz/fuzz_markup.dict CORPUS
#include "httpclient.h"
#include "markup.h"
#include "robotlinks.h"

#include <QUrl>

#include <cstdint>
#include <cstdlib>

namespace {
QStringList scan(const uint8_t *data, size_t size, size_t piece)
{
    QStringList tags;
    MarkupScanner scanner;
    auto report = [&](const MarkupTag &tag, bool empty) {
        QString text = empty ? tag.name + QLatin1Char('/') : tag.name;
        for (const MarkupAttribute &a : tag.attributes)
            text += QLatin1Char(' ') + a.name + QLatin1Char('=') + a.value();
        tags.append(text);
        for (const RobotLink &link : robotLinksOfTag(tag, QStringLiteral("http://h:8080/d/p.html?q=1"))) {
            if (link.url.isEmpty())
                continue;
            if (!link.url.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
                std::abort();
            try {
                TickHTTP::checkedUrl(link.url);
            } catch (const EHttpError &) {
                std::abort();
            }
        }
        const std::optional<QString> base = robotBaseOfTag(tag, QStringLiteral("http://h/d/"));
        if (base && !base->isEmpty()) {
            const QUrl url = QUrl::fromEncoded(base->toUtf8(), QUrl::StrictMode);
            if (url.isRelative() || url.host().isEmpty())
                std::abort();
        }
    };
    scanner.OnBeginElement = [&](const MarkupTag &tag) { report(tag, false); };
    scanner.OnEmptyElement = [&](const MarkupTag &tag) { report(tag, true); };
    for (size_t at = 0; at < size; at += piece) {
        scanner.feed(QByteArrayView(reinterpret_cast<const char *>(data) + at, qsizetype(std::min(piece, size - at))));
        if (scanner.pendingBytes() > MarkupScanner::MaxTagBytes)
            std::abort();
    }
    return tags;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 7;
    if (scan(data + 1, size - 1, size) != scan(data + 1, size - 1, piece))
        std::abort();
    return 0;
}
