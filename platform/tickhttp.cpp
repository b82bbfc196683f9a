#include "tickhttp.h"

// (Placeholder: the client over QNetworkAccessManager replaces this.)
struct TickHTTP::Private
{
    QString url;
};

TickHTTP::TickHTTP(QObject *parent) : QObject(parent), d(new Private) {}
TickHTTP::~TickHTTP() { delete d; }
QString TickHTTP::URL() const { return d->url; }
void TickHTTP::setURL(const QString &url) { d->url = url; }
TickHTTP::Action TickHTTP::action() const { return ickhttpIdle; }
void TickHTTP::setAction(Action) { throw EHttpError(QStringLiteral("Not implemented")); }
bool TickHTTP::busy() const { return false; }
QString TickHTTP::StatusLine() const { return {}; }
int TickHTTP::StatusCode() const { return 0; }
