#pragma once
#include "error.h"

#include <QObject>
#include <QString>

// Raised by TickHTTP: a URL it cannot take apart, a request asked for while one runs (busy), a
// request that failed, or a response whose status is not 2xx (after OnEndTransfer).
class EHttpError : public Exception
{
public:
    using Exception::Exception;
};

// The HTTP client of the workbench's windows. A Get is synchronous for the caller: it runs a
// local event loop, so the window keeps working and the events below reach their handlers on
// the GUI thread before the call returns or raises.
class TickHTTP : public QObject
{
    Q_OBJECT
public:
    enum Action { ickhttpIdle, ickhttpGet };

    explicit TickHTTP(QObject *parent = nullptr);
    ~TickHTTP() override;

    QString URL() const;
    // Refuses (EHttpError) anything but an absolute http or https URL with a host.
    void setURL(const QString &url);
    Action action() const;
    // ickhttpGet: one GET of URL, returns when it ended. ickhttpIdle: abandons a request in progress.
    void setAction(Action action);
    bool busy() const;

    // While LocalFile holds a path the body is written there (replacing the file only after a
    // complete 2xx response); while it is empty the body is dropped.
    QString LocalFile;
    QString ProxyServer; // "host:port"
    QString ProxyBypass;
    QString User;        // answers an authentication challenge only
    QString Password;
    QString UserAgent;
    bool UseCache = false;
    int TimeoutMs = 30000;
    int MaxRedirects = 5;
    qint64 BodyCap = -1; // bytes; -1 for no cap

    // The last response: "HTTP/1.1 " + code + " " + reason phrase; empty when none arrived.
    QString StatusLine() const;
    int StatusCode() const;

signals:
    void OnStartTransfer();
    void OnTransfer(qint64 bytesSoFar);
    void OnStatus(const QString &text);
    void OnEndTransfer();

private:
    struct Private;
    Private *d;
};
