// The HTTP client TickHTTP: synchronous GETs for the caller with the transfer events, time-out,
// body cap, redirects, authentication on challenge and downloads that replace a file only when whole.
#include "httpclient.h"
#include "cookiejar.h"
#include "safewrite.h"
#include "httptransport.h"
#include "urlwire.h"
#include "paths.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>

static_assert(TickHTTP::MaxHeadBytes == HttpTransport::MaxHeadBytes);
static_assert(TickHTTP::ReadBufferBytes == HttpTransport::ReadBufferBytes);

namespace {

bool is2xx(int code) { return code >= 200 && code <= 299; }

// "host:port" (a leading "http://" is tolerated) as an HTTP proxy; empty: no proxy at all.
QNetworkProxy parseProxy(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    QString hostPort = trimmed;
    if (hostPort.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        hostPort = hostPort.mid(7);
    while (hostPort.endsWith(QLatin1Char('/')))
        hostPort.chop(1);
    const QUrl url(QStringLiteral("http://") + hostPort, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() || !url.userInfo().isEmpty()
        || url.hasQuery() || url.hasFragment() || url.port(80) <= 0)
        throw EHttpError(QStringLiteral("The proxy server \"%1\" is not of the form host:port").arg(trimmed));
    return QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(80)));
}

bool bypassed(const QString &host, const QString &bypassList)
{
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    const QStringList entries = bypassList.split(separators, Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        if (entry.compare(QLatin1String("<local>"), Qt::CaseInsensitive) == 0) {
            if (!host.contains(QLatin1Char('.')))
                return true;
            continue;
        }
        const QRegularExpression pattern(
            QRegularExpression::wildcardToRegularExpression(entry, QRegularExpression::UnanchoredWildcardConversion),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = pattern.match(host);
        if (match.hasMatch() && match.capturedLength() == host.size())
            return true;
    }
    return false;
}

QNetworkProxy proxyFor(const QUrl &url, const QString &server, const QString &bypass)
{
    const QNetworkProxy proxy = parseProxy(server);
    return bypassed(url.host(), bypass) ? QNetworkProxy(QNetworkProxy::NoProxy) : proxy;
}

// The parts of a URL in the form it goes out in (see urlWireForm), cut at their delimiters
// and nothing else done to them.
struct WireParts
{
    QByteArray scheme;    // without ":"; empty for a relative reference
    QByteArray authority; // without "//"; null when there is none
    QByteArray path;
    QByteArray query;     // with its "?"; empty when there is none
};

WireParts splitWire(QByteArray text)
{
    WireParts parts;
    const qsizetype hash = text.indexOf('#');
    if (hash >= 0)
        text.truncate(hash); // the fragment never leaves the client
    qsizetype i = 0;
    const qsizetype colon = text.indexOf(':');
    if (colon > 0 && isUrlScheme(QByteArrayView(text).first(colon))) {
        parts.scheme = text.left(colon);
        i = colon + 1;
    }
    if (text.mid(i, 2) == "//") {
        qsizetype end = i + 2;
        while (end < text.size() && text.at(end) != '/' && text.at(end) != '?')
            ++end;
        parts.authority = text.mid(i + 2, end - i - 2);
        if (parts.authority.isNull())
            parts.authority = "";
        i = end;
    }
    const qsizetype query = text.indexOf('?', i);
    parts.path = query < 0 ? text.mid(i) : text.mid(i, query - i);
    parts.query = query < 0 ? QByteArray() : text.mid(query);
    return parts;
}

// A Location against the URL it came from. An absolute one is taken as written, like any URL
// the client is given; a relative one is merged with the base. The fragment never leaves.
QByteArray resolveReference(const QByteArray &base, const QByteArray &reference)
{
    QByteArray target = splitWire(reference).scheme.isEmpty() ? resolveWireReference(base, reference) : reference;
    const qsizetype hash = target.indexOf('#');
    return hash < 0 ? target : target.left(hash);
}

// Scheme, host and port alike: credentials given for one origin go to no other.
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    auto port = [](const QUrl &url) {
        return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && port(a) == port(b);
}

// "host:port" of a proxy, as a user names it in a message.
QString proxyName(const QNetworkProxy &proxy)
{
    const QString host = proxy.hostName();
    return (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host) + QLatin1Char(':')
           + QString::number(proxy.port());
}

bool challengesBasic(const HttpTransport &response)
{
    static const QRegularExpression basic(QStringLiteral("(^|,)\\s*basic(\\s|,|$)"), QRegularExpression::CaseInsensitiveOption);
    for (const auto &[name, value] : response.headers())
        if (name.compare("WWW-Authenticate", Qt::CaseInsensitive) == 0 && basic.match(QString::fromLatin1(value)).hasMatch())
            return true;
    return false;
}

} // namespace

// One request of a Get: the URL asked for first, or where a redirect led.
struct Hop
{
    QUrl url;        // parsed, to check it and to connect
    QByteArray wire; // as it goes out: without user name, password and fragment
};

// One Get in progress. It lives on the stack of get(); the client points at it while it runs,
// so that Idle and the destructor can end it.
struct TickHTTP::Transfer
{
    enum End { Running, Finished, Abandoned, Destroyed, TimedOut, TooLarge, FileFailed, HandlerFailed };

    QObject *owner = nullptr; // the client, receiver of the transport's signals
    QEventLoop loop;
    QTimer timer;
    QDeadlineTimer deadline;
    HttpTransport *transport = nullptr;
    std::unique_ptr<SafeFileWriter> file;
    QUrl url;
    QString shown; // the hop's URL in messages: as it went out, escapes and all
    Hop hop;
    QNetworkProxy proxy;
    End end = Running;
    QString fileError;
    std::exception_ptr handlerError;
    qint64 received = 0;
    bool started = false;
    bool answeredChallenge = false; // on the hop at hand
    CookieJar cookies;
    bool pumping = false;       // the body is being read and handed to the events
    bool finishPending = false; // the transport ended while it was
    QString failure; // set when the response is not the one asked for

    // Ends the transfer at once, for any reason but its own end; later calls change nothing.
    void stop(End why)
    {
        if (end != Running)
            return;
        end = why;
        timer.stop();
        if (transport) {
            QObject::disconnect(transport, nullptr, owner, nullptr);
            transport->abort();
        }
        loop.quit();
    }
};

struct TickHTTP::Private
{
    QString urlText;
    QUrl url;
    Transfer *transfer = nullptr;
    bool busy = false;
    bool abandoned = false;
    int statusCode = 0;
    QString statusLine;
    QString responseUrl;
};

TickHTTP::TickHTTP(QObject *parent) : QObject(parent), d(new Private) {}

TickHTTP::~TickHTTP()
{
    if (Transfer *t = d->transfer) {
        // The waiting Get finds this out when its loop returns and leaves without touching us.
        // The transport may be in the middle of emitting a signal, so it goes later.
        t->stop(Transfer::Destroyed);
        if (t->transport) {
            t->transport->deleteLater();
            t->transport = nullptr;
        }
    }
    delete d;
}

QUrl TickHTTP::checkedUrl(const QString &text)
{
    if (text.trimmed().isEmpty())
        throw EHttpError(QStringLiteral("No URL was given"));
    // Strict parsing of the wire form: a tolerant parse would re-encode every escape of a URL
    // that holds one bare "%", and the values in it would reach the server encoded twice.
    QUrl url = urlAsWritten(text.trimmed());
    if (!url.isValid()) {
        // The parser has no words for a port it read but we refused.
        const QString reason = url.errorString().isEmpty() ? QStringLiteral("its port is past 65535") : url.errorString();
        throw EHttpError(QStringLiteral("The URL \"%1\" cannot be taken apart (%2)").arg(text, reason));
    }
    const QString scheme = url.scheme().toLower();
    if (url.isRelative() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw EHttpError(QStringLiteral("The URL \"%1\" is not an http or https URL").arg(text));
    if (url.host().isEmpty())
        throw EHttpError(QStringLiteral("The URL \"%1\" names no host").arg(text));
    url.setUserInfo(QString());
    return url;
}

QString TickHTTP::URL() const { return d->urlText; }

void TickHTTP::setURL(const QString &url)
{
    d->urlText.clear();
    d->url.clear();
    d->url = checkedUrl(url);
    d->urlText = url;
}

TickHTTP::Action TickHTTP::action() const { return d->busy ? ickhttpGet : ickhttpIdle; }

bool TickHTTP::busy() const { return d->busy; }

bool TickHTTP::wasAbandoned() const { return d->abandoned; }

QString TickHTTP::StatusLine() const { return d->statusLine; }

QString TickHTTP::ResponseURL() const { return d->responseUrl; }

int TickHTTP::StatusCode() const { return d->statusCode; }

void TickHTTP::setAction(Action action)
{
    if (action == ickhttpIdle) {
        if (d->transfer)
            d->transfer->stop(Transfer::Abandoned);
        return;
    }
    if (d->busy)
        throw EHttpError(QStringLiteral("The HTTP client is busy with another request"));
    get();
}

// The URL as a request of its own: parsed to check it, and its wire form without credentials.
static Hop hopFor(const QString &text)
{
    Hop hop;
    hop.url = TickHTTP::checkedUrl(text);
    const WireParts parts = splitWire(urlWireForm(text.trimmed()));
    const qsizetype at = parts.authority.lastIndexOf('@');
    hop.wire = parts.scheme + "://" + parts.authority.mid(at + 1) + parts.path + parts.query;
    return hop;
}

// The request of one hop: the target and the Host header as the URL writes them.
static HttpTransport::Request requestFor(const Hop &hop, const QNetworkProxy &proxy)
{
    HttpTransport::Request request;
    request.https = hop.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const int defaultPort = request.https ? 443 : 80;
    request.host = hop.url.host(QUrl::FullyEncoded);
    request.port = quint16(hop.url.port(defaultPort));
    const WireParts parts = splitWire(hop.wire);
    request.target = parts.path.isEmpty() ? "/" + parts.path + parts.query : parts.path + parts.query;
    if (!request.target.startsWith('/'))
        request.target.prepend('/');
    // The host as written, unless it needs the parser's help (an international name, an escape).
    QByteArray host = parts.authority;
    const qsizetype portColon = host.lastIndexOf(':');
    if (portColon >= 0 && portColon > host.lastIndexOf(']'))
        host.truncate(portColon);
    const bool plain = !host.isEmpty() && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-._~[]:", c);
    });
    if (!plain) {
        host = hop.url.host(QUrl::FullyEncoded).toLatin1();
        if (host.contains(':'))
            host = "[" + host + "]";
    }
    request.hostHeader = host;
    if (hop.url.port() >= 0 && hop.url.port() != defaultPort)
        request.hostHeader += ':' + QByteArray::number(hop.url.port());
    if (proxy.type() == QNetworkProxy::HttpProxy) {
        request.proxyHost = proxy.hostName();
        request.proxyPort = proxy.port();
    }
    return request;
}

void TickHTTP::get()
{
    if (d->url.isEmpty())
        throw EHttpError(QStringLiteral("No URL was given"));
    // A ProxyServer that is not host:port raises here, before anything is sent.
    const QNetworkProxy firstProxy = proxyFor(d->url, ProxyServer, ProxyBypass);
    const Hop firstHop = hopFor(d->urlText);

    const int timeoutMs = TimeoutMs > 0 ? TimeoutMs : 30000;
    Transfer t;
    t.owner = this;
    t.url = d->url;
    t.shown = QString::fromUtf8(firstHop.wire);
    if (!LocalFile.isEmpty()) {
        try {
            t.file = std::make_unique<SafeFileWriter>(resolvePath(LocalFile));
        } catch (const EFileError &e) {
            throw EHttpError(e.message());
        }
    }

    d->busy = true;
    d->abandoned = false;
    d->statusCode = 0;
    d->statusLine.clear();
    d->responseUrl.clear();
    d->transfer = &t;
    const QPointer<TickHTTP> self(this);
    // Clears the client's state on every way out, unless the client is gone.
    struct Leave
    {
        const QPointer<TickHTTP> &self;
        Private *d;
        ~Leave()
        {
            if (self) {
                d->transfer = nullptr;
                d->busy = false;
            }
        }
    } leave{self, d};

    // Runs an event handler; an error escaping it ends the transfer and is raised by the Get,
    // so that it never unwinds through the event loop. False when the transfer must end.
    auto deliver = [&](auto &&emitEvent) {
        try {
            emitEvent();
        } catch (...) {
            if (self) {
                t.handlerError = std::current_exception();
                t.stop(Transfer::HandlerFailed);
            }
            return false;
        }
        return self && t.end == Transfer::Running;
    };

    HttpTransport::Headers headers;
    auto add = [&headers](const QByteArray &name, const QByteArray &value) { headers.append({name, value}); };
    add("User-Agent", UserAgent.isEmpty() ? QByteArray("Mozilla/5.0") : UserAgent.toUtf8());
    add("Accept", "*/*");
    add("Accept-Encoding", "identity"); // the body is handed on as it comes
    if (!UseCache)
        add("Cache-Control", "no-cache");

    int redirectsLeft = qMax(0, MaxRedirects);
    std::function<void(const Hop &, const QNetworkProxy &, bool)> send;

    // The head of the response the caller asked for: the events learn of it.
    auto startResponse = [this, &t, &deliver] {
        d->statusCode = t.transport->statusCode();
        d->statusLine = headText(t.transport->statusLine());
        d->responseUrl = QString::fromUtf8(t.hop.wire);
        t.started = true;
        return deliver([this] { emit OnStatus(QStringLiteral("Receiving response")); })
               && deliver([this] { emit OnStartTransfer(); });
    };
    // Ends the transfer on the response at hand, whatever the transport still has.
    auto endHere = [&t] {
        QObject::disconnect(t.transport, nullptr, t.owner, nullptr);
        t.transport->abort();
        t.end = Transfer::Finished;
        t.timer.stop();
        t.loop.quit();
    };
    // A redirect's head and body are not the response the caller asked for: the request goes
    // where it points, or the redirect is the response when it may not be followed.
    auto follow = [&] {
        const QByteArray location = urlBytesWireForm(t.transport->header("Location").trimmed());
        const QByteArray target = resolveReference(t.hop.wire, location);
        const QString scheme = QString::fromLatin1(splitWire(target).scheme).toLower();
        QString refusal;
        Hop next;
        QNetworkProxy proxy;
        if (redirectsLeft-- <= 0)
            refusal = QStringLiteral("more than %1 redirects").arg(MaxRedirects);
        else if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            refusal = QStringLiteral("a redirect to another scheme than http or https was refused");
        else if (t.hop.url.scheme().toLower() == QLatin1String("https") && scheme == QLatin1String("http"))
            refusal = QStringLiteral("a redirect from https to http was refused");
        else {
            try {
                next = hopFor(QString::fromUtf8(target));
                proxy = proxyFor(next.url, ProxyServer, ProxyBypass);
            } catch (const EHttpError &e) {
                refusal = QStringLiteral("a redirect was refused: %1").arg(e.message());
            }
        }
        if (refusal.isEmpty()) {
            send(next, proxy, false);
            return;
        }
        t.failure = QStringLiteral("Cannot get %1: %2").arg(t.shown, refusal);
        if (startResponse())
            endHere();
    };
    auto readHead = [this, &t, &follow, &startResponse, &send] {
        if (t.started)
            return;
        t.cookies.keep(t.hop.url.host(), t.transport->headers());
        const int code = t.transport->statusCode();
        if (code == 401 && !User.isEmpty() && !t.answeredChallenge && sameOrigin(t.hop.url, t.url)
            && challengesBasic(*t.transport)) {
            // Credentials go out only when asked for, once per hop, and only to the origin of
            // the URL they were given for.
            send(t.hop, t.proxy, true);
            return;
        }
        static const QList<int> redirects{301, 302, 303, 307, 308};
        // An empty Location (a bare "return 302;") points nowhere: the redirect is the answer.
        if (redirects.contains(code) && !t.transport->header("Location").trimmed().isEmpty()) {
            follow();
            return;
        }
        startResponse();
    };
    // Reads what the transport holds, piece by piece. A handler that lets events through (a
    // message box, a long piece of work that keeps its window painted) must not see a second
    // piece before it has finished with the first: the pump never runs inside itself, and the
    // pump that runs picks up what arrived meanwhile, and the end of the response too.
    std::function<void()> finish;
    auto readBody = [this, &t, &self, &deliver, &finish] {
        if (t.pumping)
            return true;
        if (!t.started)
            return t.end == Transfer::Running;
        t.pumping = true;
        bool running = true;
        while (running && t.end == Transfer::Running) {
            // The timer's event can come late while the body floods the event loop.
            if (t.deadline.hasExpired()) {
                t.stop(Transfer::TimedOut);
                running = false;
                break;
            }
            QByteArray chunk = t.transport->read(ReadBufferBytes);
            if (chunk.isEmpty())
                break;
            bool overCap = false;
            if (BodyCap >= 0 && t.received + chunk.size() > BodyCap) {
                // What lies within the cap is still delivered, however the body was cut up.
                chunk.truncate(qMax<qint64>(0, BodyCap - t.received));
                overCap = true;
            }
            if (!chunk.isEmpty()) {
                t.received += chunk.size();
                if (t.file && is2xx(d->statusCode)) {
                    try {
                        t.file->write(chunk);
                    } catch (const EFileError &e) {
                        t.fileError = e.message();
                        t.stop(Transfer::FileFailed);
                        running = false;
                        break;
                    }
                }
                running = deliver([&] { emit OnTransfer(t.received, chunk); });
            }
            if (running && overCap) {
                t.stop(Transfer::TooLarge);
                running = false;
            }
        }
        t.pumping = false;
        // The transport may have ended while a handler let events through.
        if (running && self && t.end == Transfer::Running && t.finishPending) {
            t.finishPending = false;
            finish();
        }
        return running && self && t.end == Transfer::Running;
    };
    finish = [&] {
        if (t.pumping) {
            t.finishPending = true;
            return;
        }
        if (!readBody() || t.end != Transfer::Running)
            return;
        t.end = Transfer::Finished;
        t.timer.stop();
        t.loop.quit();
    };
    // One request of the Get: the first, one that follows a redirect, or one that answers a
    // challenge. Each has a connection of its own, so that nothing outlives it.
    send = [&](const Hop &hop, const QNetworkProxy &proxy, bool withCredentials) {
        if (t.transport) {
            QObject::disconnect(t.transport, nullptr, this, nullptr);
            t.transport->abort();
            t.transport->deleteLater(); // we may be inside its signal
        }
        t.hop = hop;
        t.shown = QString::fromUtf8(hop.wire);
        t.proxy = proxy;
        t.answeredChallenge = withCredentials;
        HttpTransport::Request request = requestFor(hop, proxy);
        request.headers = headers;
        if (withCredentials)
            request.headers.append({QByteArray("Authorization"), "Basic " + (User + QLatin1Char(':') + Password).toUtf8().toBase64()});
        const QByteArray cookie = t.cookies.header(hop.url.host());
        if (!cookie.isEmpty())
            request.headers.append({QByteArray("Cookie"), cookie});
        t.transport = new HttpTransport;
        connect(t.transport, &HttpTransport::headReceived, this, readHead);
        connect(t.transport, &HttpTransport::readyRead, this, readBody);
        connect(t.transport, &HttpTransport::finished, this, finish);
        t.transport->start(request);
    };

    t.timer.setSingleShot(true);
    connect(&t.timer, &QTimer::timeout, this, [&t] { t.stop(Transfer::TimedOut); });

    if (deliver([this, &t] { emit OnStatus(QStringLiteral("Connecting to ") + t.url.host()); })) {
        send(firstHop, firstProxy, false);
        t.timer.setTimerType(Qt::PreciseTimer); // a coarse one may end the transfer early
        t.timer.start(timeoutMs);
        t.deadline.setRemainingTime(timeoutMs, Qt::PreciseTimer);
        // Guarded, because a quit before exec() would be lost and the loop would never end.
        if (t.end == Transfer::Running)
            t.loop.exec();
    }

    if (t.end == Transfer::Destroyed) {
        // Neither this nor d exists any more; the destructor scheduled the transport's deletion.
        throw EHttpAborted(QStringLiteral("The transfer of %1 was stopped because its window closed")
                               .arg(t.shown));
    }

    const bool responded = t.started; // OnStartTransfer and OnEndTransfer come in pairs
    const bool viaProxy = t.proxy.type() == QNetworkProxy::HttpProxy;
    // A plain http request asks the proxy itself, so what refuses it is the proxy; through a
    // tunnel the answer is the origin's.
    const bool askedProxy = viaProxy && t.hop.url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    const QString transportError = t.transport && t.transport->failed() ? t.transport->errorString() : QString();
    if (t.transport) {
        // Every signal of it has unwound once the loop returned.
        QObject::disconnect(t.transport, nullptr, this, nullptr);
        delete t.transport;
        t.transport = nullptr;
    }

    if (t.end == Transfer::Abandoned) {
        d->abandoned = true;
        return;
    }
    if (t.end == Transfer::HandlerFailed)
        std::rethrow_exception(t.handlerError);

    QString failure;
    const QString url = t.shown;
    const QString throughProxy = viaProxy ? QStringLiteral(" through the proxy ") + proxyName(t.proxy) : QString();
    switch (t.end) {
    case Transfer::TimedOut:
        failure = QStringLiteral("The request to %1 timed out after %2 ms%3").arg(url, QString::number(timeoutMs), throughProxy);
        break;
    case Transfer::TooLarge:
        failure = QStringLiteral("The response from %1%2 is larger than %3 bytes").arg(url, throughProxy, QString::number(BodyCap));
        break;
    case Transfer::FileFailed:
        failure = t.fileError;
        break;
    default:
        if (!t.failure.isEmpty())
            failure = t.failure;
        else if (!transportError.isEmpty())
            failure = QStringLiteral("Cannot get %1%2: %3").arg(url, throughProxy, transportError);
        else if (responded && d->statusCode == 407 && askedProxy)
            failure = QStringLiteral("Cannot get %1%2: the proxy refused the request (%3)").arg(url, throughProxy, d->statusLine);
        else if (responded && !is2xx(d->statusCode))
            // Through a proxy the answer may be the proxy's own, for an origin it could not reach.
            failure = QStringLiteral("The server at %1 answered \"%2\"%3").arg(url, d->statusLine, throughProxy);
        else if (!responded)
            failure = QStringLiteral("Cannot get %1%2: no response").arg(url, throughProxy);
        break;
    }
    if (failure.isEmpty() && t.file) {
        try {
            t.file->commit();
        } catch (const EFileError &e) {
            failure = e.message();
        }
    }
    t.file.reset(); // an uncommitted download is discarded, the old file stays

    // From here on the events run in the caller's frame: an error of a handler simply travels on.
    const QString aborted = QStringLiteral("The transfer of %1 was stopped because its window closed").arg(url);
    emit OnStatus(failure.isEmpty() ? QStringLiteral("Transfer complete") : failure);
    if (!self)
        throw EHttpAborted(aborted);
    if (responded) {
        emit OnEndTransfer();
        if (!self)
            throw EHttpAborted(aborted);
    }
    if (!failure.isEmpty())
        throw EHttpError(failure);
}
