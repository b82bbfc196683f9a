// The HTTP client TickHTTP: synchronous GETs for the caller with the transfer events, time-out,
// body cap, redirects, authentication on challenge and downloads that replace a file only when whole.
#pragma once
#include "error.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

// Raised by TickHTTP: a URL it cannot take apart, a request asked for while one runs (busy), a
// request that failed, or a response whose status is not 2xx (after OnEndTransfer).
class EHttpError : public Exception
{
public:
    using Exception::Exception;
};

// Raised by a Get whose client was destroyed while the Get waited (a window closed in the
// middle of a transfer). The caller must not touch the client afterwards. Setting Action to
// ickhttpIdle does not raise it: an abandoned Get returns normally (see wasAbandoned()).
class EHttpAborted : public EHttpError
{
public:
    using EHttpError::EHttpError;
};

// The HTTP client of the workbench's windows. A Get is synchronous for the caller: it runs a
// local event loop, so the window keeps working and the events below reach their handlers on
// the GUI thread before the call returns or raises.
//
// Events of one Get, in order: OnStatus "Connecting to <host>"; when the response head arrived,
// OnStatus "Receiving response" and OnStartTransfer; OnTransfer for each piece of the body;
// OnStatus "Transfer complete" or the failure's text; OnEndTransfer when OnStartTransfer came
// (also for a 404, or a transfer cut short or refused after its head); then the Get returns or
// raises. A request that fails before any response (refused, unknown host, time-out before the
// head, a head that cannot be read: a malformed status line, header line or length, a control
// character in the head, a head longer than MaxHeadBytes, more interim 1xx heads than a server
// sends) raises without OnEndTransfer. The body comes in pieces of at most ReadBufferBytes, and the network is read
// no faster than the handlers take them; a handler that lets events through gets the next
// piece only after it has returned. A body past BodyCap is delivered up to the cap and then
// fails the Get. Redirects are followed inside the Get (at most
// MaxRedirects, only to http or https, never from https to http; a 3xx without a Location, or
// with an empty one, is the answer); the events and StatusLine belong to the last response.
// Cookies the Get's responses set go back on its later requests to the same host; they are held
// for that Get alone, the newest of them within the bounds of CookieJar. An abandoned Get delivers
// no further event. An error escaping an event handler ends the transfer and the Get raises it.
// The error of a request that failed after a redirect names the URL of the hop that failed.
//
// Every request goes out on a connection of its own, its target the URL's path and query
// exactly in their wire form (see urlWireForm): no escape is decoded or re-cased, no "." or ".."
// segment removed. Through ProxyServer a plain http URL is requested in full from the proxy,
// an https one through a tunnel the proxy opens. The error of a request that failed through
// the proxy names it (a time-out, a body past BodyCap and an answer that is not 2xx too), and
// that of a 407, which only the proxy sends to a request in full, says the proxy refused it.
class TickHTTP : public QObject
{
    Q_OBJECT
public:
    enum Action { ickhttpIdle, ickhttpGet };

    explicit TickHTTP(QObject *parent = nullptr);
    ~TickHTTP() override;

    QString URL() const;
    // Refuses (EHttpError) anything but an absolute http or https URL with a host; the empty
    // URL too. A refused URL leaves the client without a URL, so a following Get raises.
    void setURL(const QString &url);
    Action action() const;
    // ickhttpGet: one GET of URL, returns when it ended; raises the busy error while a Get runs.
    // ickhttpIdle: abandons a Get in progress, which then returns promptly without an error
    // and without OnEndTransfer; wasAbandoned() tells it apart from a completed Get.
    void setAction(Action action);
    bool busy() const;
    // True when the last Get ended because Action was set to ickhttpIdle.
    bool wasAbandoned() const;

    // While LocalFile holds a path the body is written there (replacing the file only after a
    // complete 2xx response; a failed download leaves the old file as it was); while it is
    // empty the body is dropped.
    QString LocalFile;
    QString ProxyServer; // "host:port"; empty: no proxy at all (the system's proxy is not used)
    QString ProxyBypass; // hosts that go direct, separated by ";", "," or blanks; "*" wildcards
    // Answers a Basic challenge only, once per request, and only from the scheme, host and port
    // of URL: a redirect elsewhere gets no credentials.
    QString User;
    QString Password;
    QString UserAgent;
    bool UseCache = false;
    int TimeoutMs = 30000; // the whole transfer, from the request to the last byte; 0 or less: 30 s
    int MaxRedirects = 5;
    qint64 BodyCap = -1; // bytes; -1 for no cap; a longer body fails the Get

    // The last response's status line as the server sent it ("HTTP/1.0 202", its reason phrase
    // read as UTF-8 where it is valid UTF-8 and as Latin-1 otherwise); empty when none arrived.
    QString StatusLine() const;
    // A three-digit code outside 100-599 ("HTTP/1.1 600") is taken for a server error: 500.
    int StatusCode() const;
    // The URL the last response came from: URL, or where its redirects led, as it was requested
    // (in its wire form, without user name, password and fragment); empty when no response
    // arrived. Known from OnStartTransfer on.
    QString ResponseURL() const;

    // A response head longer than this (its lines may be of any length within it) fails the Get
    // as if no response came.
    static constexpr qsizetype MaxHeadBytes = 256 * 1024;
    // The most of a body held at a time: the network is read no faster than the events take it.
    static constexpr qint64 ReadBufferBytes = 256 * 1024;

    // The URL check of setURL: the URL as it will be requested (user name and password
    // removed, so that credentials never travel up front), or EHttpError.
    static QUrl checkedUrl(const QString &url);

signals:
    void OnStartTransfer();
    // bytesSoFar counts the body bytes delivered so far, chunk being the latest piece.
    void OnTransfer(qint64 bytesSoFar, const QByteArray &chunk);
    void OnStatus(const QString &text);
    void OnEndTransfer();

private:
    struct Private;
    struct Transfer;
    Private *d;

    void get();
};
