#pragma once
#include <QObject>
#include <QString>

// HTTP client with the properties and events the workbench's windows use.
// (Placeholder: the full client replaces this.)
class TickHTTP : public QObject
{
    Q_OBJECT
public:
    explicit TickHTTP(QObject *parent = nullptr) : QObject(parent) {}
    QString ProxyServer;
    QString UserAgent;
    bool UseCache = false;
};
