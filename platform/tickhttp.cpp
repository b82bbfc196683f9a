#include "tickhttp.h"
#include "paths.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>

namespace {

bool is2xx(int code) { return code >= 200 && code <= 299; }

QString plainUrl(const QUrl &url) { return url.toDisplayString(QUrl::RemoveUserInfo); }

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

// Disposes of a manager without waiting for it. Its destructor waits up to five seconds for
// its network thread, which a server that never ends a head line keeps busy: that wait happens
// on a thread of its own, never in the window's.
void dispose(QNetworkAccessManager *manager)
{
    static QThread *const disposer = [] {
        auto *thread = new QThread; // lives as long as the program
        thread->setObjectName(QStringLiteral("TickHTTP disposer"));
        thread->start();
        return thread;
    }();
    manager->moveToThread(disposer);
    manager->deleteLater();
}

} // namespace

// One Get in progress. It lives on the stack of get(); the client points at it while it runs,
// so that Idle and the destructor can end it.
struct TickHTTP::Transfer
{
    enum End { Running, Finished, Abandoned, Destroyed, TimedOut, TooLarge, BadHead, FileFailed, HandlerFailed };

    QObject *owner = nullptr; // the client, receiver of the reply's signals
    QEventLoop loop;
    QTimer timer;
    QDeadlineTimer deadline;
    QNetworkAccessManager *manager = nullptr;
    QNetworkReply *reply = nullptr;
    std::unique_ptr<QSaveFile> file;
    QUrl url;
    End end = Running;
    QString fileError;
    std::exception_ptr handlerError;
    qint64 received = 0;
    bool started = false;
    bool answeredChallenge = false;
    bool redirectRefused = false;
    bool pumping = false;       // the body is being read and handed to the events
    bool finishPending = false; // the reply ended while it was
    QString failure; // set when the response is not the one asked for

    // Ends the transfer at once, for any reason but its own end; later calls change nothing.
    void stop(End why)
    {
        if (end != Running)
            return;
        end = why;
        timer.stop();
        if (reply) {
            QObject::disconnect(reply, nullptr, owner, nullptr);
            reply->abort();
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
        // The reply may be in the middle of emitting a signal, so it and its manager go later.
        t->stop(Transfer::Destroyed);
        if (t->manager) {
            QObject::disconnect(t->manager, nullptr, this, nullptr);
            // Handed on once this emission has unwound.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [manager = t->manager] { dispose(manager); },
                                      Qt::QueuedConnection);
            t->manager = nullptr;
            t->reply = nullptr;
        }
    }
    delete d;
}

QByteArray TickHTTP::wireForm(const QString &text)
{
    static const char kHex[] = "0123456789ABCDEF";
    auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    const QByteArray utf8 = text.toUtf8();
    // The scheme and the authority are left to the URL parser (a host may be an international
    // name); escaping starts with the path.
    qsizetype start = 0;
    const qsizetype schemeEnd = utf8.indexOf("://");
    auto isSchemeChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; };
    if (schemeEnd > 0 && std::isalpha(static_cast<unsigned char>(utf8.at(0)))
        && std::all_of(utf8.begin(), utf8.begin() + schemeEnd, isSchemeChar))
        start = schemeEnd + 3;
    else if (utf8.startsWith("//"))
        start = 2;
    if (start > 0)
        while (start < utf8.size() && !std::strchr("/?#", utf8.at(start)))
            ++start;
    QByteArray out = utf8.left(start);
    out.reserve(utf8.size());
    for (qsizetype i = start; i < utf8.size(); ++i) {
        const char ch = utf8.at(i);
        const auto c = static_cast<unsigned char>(ch);
        bool encode = c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", ch) != nullptr;
        // An escape stays as written; only a "%" that starts none is itself escaped.
        if (ch == '%')
            encode = !(i + 2 < utf8.size() && isHex(utf8.at(i + 1)) && isHex(utf8.at(i + 2)));
        if (encode) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

QUrl TickHTTP::checkedUrl(const QString &text)
{
    if (text.trimmed().isEmpty())
        throw EHttpError(QStringLiteral("No URL was given"));
    // Strict parsing of the wire form: a tolerant parse would re-encode every escape of a URL
    // that holds one bare "%", and the values in it would reach the server encoded twice.
    QUrl url = QUrl::fromEncoded(wireForm(text.trimmed()), QUrl::StrictMode);
    if (!url.isValid())
        throw EHttpError(QStringLiteral("The URL \"%1\" cannot be taken apart (%2)").arg(text, url.errorString()));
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

void TickHTTP::get()
{
    if (d->url.isEmpty())
        throw EHttpError(QStringLiteral("No URL was given"));
    // A ProxyServer that is not host:port raises here, before anything is sent.
    const QNetworkProxy firstProxy = proxyFor(d->url, ProxyServer, ProxyBypass);

    const int timeoutMs = TimeoutMs > 0 ? TimeoutMs : 30000;
    Transfer t;
    t.owner = this;
    t.url = d->url;
    if (!LocalFile.isEmpty()) {
        const QString path = resolvePath(LocalFile);
        t.file = std::make_unique<QSaveFile>(path);
        if (!t.file->open(QIODevice::WriteOnly))
            throw EHttpError(QStringLiteral("Cannot write \"%1\": %2").arg(path, t.file->errorString()));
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

    QNetworkRequest request;
    // Redirects are followed here, not by the network layer, which sends a redirected request
    // twice now and then when the server closes each connection.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         UseCache ? QNetworkRequest::PreferNetwork : QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, UseCache);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!UserAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);

    int redirectsLeft = qMax(0, MaxRedirects);
    auto isRedirect = [&t] {
        if (t.redirectRefused)
            return false;
        static const QList<int> codes{301, 302, 303, 307, 308};
        return codes.contains(t.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())
               && t.reply->hasRawHeader("Location");
    };
    // A head whose status line or one of whose header lines is longer than MaxHeadLineBytes is
    // refused as a whole: nothing of it reaches the events or StatusLine.
    auto headTooLong = [&t]() -> QString {
        const QByteArray reason = t.reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        if (qsizetype(sizeof "HTTP/1.1 200 ") - 1 + reason.size() > MaxHeadLineBytes)
            return QStringLiteral("status line");
        for (const QNetworkReply::RawHeaderPair &header : t.reply->rawHeaderPairs())
            if (header.first.size() + 2 + header.second.size() > MaxHeadLineBytes)
                return QStringLiteral("header line");
        return {};
    };
    auto readHead = [this, &t, &deliver, isRedirect, headTooLong] {
        const QVariant code = t.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!code.isValid())
            return true;
        if (!t.started) {
            const QString tooLong = headTooLong();
            if (!tooLong.isEmpty()) {
                t.failure = QStringLiteral("Cannot get %1: the server sent a %2 longer than %3 bytes")
                                .arg(plainUrl(t.url), tooLong)
                                .arg(MaxHeadLineBytes);
                t.stop(Transfer::BadHead);
                return false;
            }
        }
        if (isRedirect())
            return true; // a redirect's head and body are not the response the caller asked for
        d->statusCode = code.toInt();
        d->statusLine = QStringLiteral("HTTP/1.1 %1 %2")
                            .arg(d->statusCode)
                            .arg(t.reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        d->responseUrl = QString::fromLatin1(t.reply->url().toEncoded());
        if (t.started)
            return true;
        t.started = true;
        return deliver([this] { emit OnStatus(QStringLiteral("Receiving response")); })
               && deliver([this] { emit OnStartTransfer(); });
    };
    // Reads what the reply holds, piece by piece. A handler that lets events through (a message
    // box, a long piece of work that keeps its window painted) must not see a second piece
    // before it has finished with the first: the pump never runs inside itself, and the pump
    // that runs picks up what arrived meanwhile, and the end of the reply too.
    std::function<void()> finish;
    auto readBody = [this, &t, &self, &deliver, readHead, isRedirect, &finish] {
        if (t.pumping)
            return true;
        if (!t.started && !readHead())
            return false;
        t.pumping = true;
        bool running = true;
        while (running && t.end == Transfer::Running) {
            // The timer's event can come late while the body floods the event loop.
            if (t.deadline.hasExpired()) {
                t.stop(Transfer::TimedOut);
                running = false;
                break;
            }
            const QByteArray piece = t.reply->read(ReadBufferBytes);
            if (piece.isEmpty())
                break;
            if (!t.started && isRedirect())
                continue; // dropped
            QByteArray chunk = piece;
            bool overCap = false;
            if (BodyCap >= 0 && t.received + chunk.size() > BodyCap) {
                // What lies within the cap is still delivered, however the body was cut up.
                chunk.truncate(qMax<qint64>(0, BodyCap - t.received));
                overCap = true;
            }
            if (!chunk.isEmpty()) {
                t.received += chunk.size();
                if (t.file && is2xx(d->statusCode) && t.file->write(chunk) != chunk.size()) {
                    t.fileError = t.file->errorString();
                    t.stop(Transfer::FileFailed);
                    running = false;
                    break;
                }
                running = deliver([&] { emit OnTransfer(t.received, chunk); });
            }
            if (running && overCap) {
                t.stop(Transfer::TooLarge);
                running = false;
            }
        }
        t.pumping = false;
        // The reply may have ended while a handler let events through.
        if (running && self && t.end == Transfer::Running && t.finishPending) {
            t.finishPending = false;
            finish();
        }
        return running && self && t.end == Transfer::Running;
    };

    // One request of the Get: the first, or one that follows a redirect. Each has a manager of
    // its own, so that no connection, cached credential or cookie outlives it, and nothing is
    // taken from the system's proxy settings.
    std::function<void(const QUrl &, const QNetworkProxy &)> send;
    finish = [&] {
        if (t.pumping) {
            t.finishPending = true;
            return;
        }
        if (!readBody() || t.end != Transfer::Running)
            return;
        if (!t.started && isRedirect()) {
            const QUrl target = t.reply->url().resolved(QUrl::fromEncoded(t.reply->rawHeader("Location")));
            const QString scheme = target.scheme().toLower();
            QString refusal;
            if (redirectsLeft-- <= 0)
                refusal = QStringLiteral("more than %1 redirects").arg(MaxRedirects);
            else if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
                refusal = QStringLiteral("a redirect to another scheme than http or https was refused");
            else if (t.reply->url().scheme().toLower() == QLatin1String("https") && scheme == QLatin1String("http"))
                refusal = QStringLiteral("a redirect from https to http was refused");
            else if (target.host().isEmpty())
                refusal = QStringLiteral("a redirect to a URL without a host was refused");
            if (refusal.isEmpty()) {
                QNetworkProxy proxy;
                try {
                    proxy = proxyFor(target, ProxyServer, ProxyBypass);
                } catch (const EHttpError &e) {
                    refusal = e.message();
                }
                if (refusal.isEmpty()) {
                    send(target, proxy);
                    return;
                }
            }
            // The redirect that is not followed is the response.
            t.failure = QStringLiteral("Cannot get %1: %2").arg(plainUrl(t.url), refusal);
            t.redirectRefused = true;
            if (!readHead())
                return;
        }
        t.end = Transfer::Finished;
        t.timer.stop();
        t.loop.quit();
    };
    send = [&](const QUrl &url, const QNetworkProxy &proxy) {
        if (t.reply) {
            QObject::disconnect(t.reply, nullptr, this, nullptr);
            t.manager->deleteLater(); // we are inside its reply's finished signal
        }
        t.manager = new QNetworkAccessManager;
        t.manager->setProxy(proxy);
        connect(t.manager, &QNetworkAccessManager::authenticationRequired, this,
                [this, &t](QNetworkReply *, QAuthenticator *authenticator) {
                    if (User.isEmpty() || t.answeredChallenge)
                        return; // unanswered: the 401 arrives as the response
                    t.answeredChallenge = true;
                    authenticator->setUser(User);
                    authenticator->setPassword(Password);
                });
        QNetworkRequest hop = request;
        hop.setUrl(url);
        t.reply = t.manager->get(hop);
        // Bounded, so that a server that sends without end is read no faster than it is handled.
        t.reply->setReadBufferSize(ReadBufferBytes);
        connect(t.reply, &QNetworkReply::metaDataChanged, this, readHead);
        connect(t.reply, &QIODevice::readyRead, this, readBody);
        connect(t.reply, &QNetworkReply::finished, this, finish);
    };

    t.timer.setSingleShot(true);
    connect(&t.timer, &QTimer::timeout, this, [&t] { t.stop(Transfer::TimedOut); });

    if (deliver([this, &t] { emit OnStatus(QStringLiteral("Connecting to ") + t.url.host()); })) {
        send(t.url, firstProxy);
        t.timer.setTimerType(Qt::PreciseTimer); // a coarse one may end the transfer early
        t.timer.start(timeoutMs);
        t.deadline.setRemainingTime(timeoutMs, Qt::PreciseTimer);
        // Guarded, because a quit before exec() would be lost and the loop would never end.
        if (t.end == Transfer::Running)
            t.loop.exec();
    }

    if (t.end == Transfer::Destroyed) {
        // Neither this nor d exists any more; the destructor scheduled the manager's deletion.
        throw EHttpAborted(QStringLiteral("The transfer of %1 was stopped because its window closed")
                               .arg(plainUrl(t.url)));
    }

    const bool responded = t.started; // OnStartTransfer and OnEndTransfer come in pairs
    const QNetworkReply::NetworkError networkError = t.reply ? t.reply->error() : QNetworkReply::NoError;
    const QString networkErrorText = t.reply ? t.reply->errorString() : QString();
    if (t.manager) {
        QObject::disconnect(t.manager, nullptr, this, nullptr);
        if (t.reply)
            QObject::disconnect(t.reply, nullptr, this, nullptr);
        dispose(t.manager); // and its reply
    }
    t.manager = nullptr;
    t.reply = nullptr;

    if (t.end == Transfer::Abandoned) {
        d->abandoned = true;
        return;
    }
    if (t.end == Transfer::HandlerFailed)
        std::rethrow_exception(t.handlerError);

    QString failure;
    const QString url = plainUrl(t.url);
    switch (t.end) {
    case Transfer::TimedOut:
        failure = QStringLiteral("The request to %1 timed out after %2 ms").arg(url).arg(timeoutMs);
        break;
    case Transfer::TooLarge:
        failure = QStringLiteral("The response from %1 is larger than %2 bytes").arg(url).arg(BodyCap);
        break;
    case Transfer::BadHead:
        failure = t.failure;
        break;
    case Transfer::FileFailed:
        failure = QStringLiteral("Cannot write \"%1\": %2").arg(t.file->fileName(), t.fileError);
        break;
    default:
        if (!t.failure.isEmpty())
            failure = t.failure;
        else if (responded && !is2xx(d->statusCode))
            failure = QStringLiteral("The server at %1 answered \"%2\"").arg(url, d->statusLine);
        else if (networkError != QNetworkReply::NoError)
            failure = QStringLiteral("Cannot get %1: %2").arg(url, networkErrorText);
        else if (!responded)
            failure = QStringLiteral("Cannot get %1: no response").arg(url);
        break;
    }
    if (failure.isEmpty() && t.file && !t.file->commit())
        failure = QStringLiteral("Cannot write \"%1\": %2").arg(t.file->fileName(), t.file->errorString());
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
