// Late-bound automation: an object is created by ProgID and its methods are called by name,
// with the errors of late binding (no such server, no such method, no object).
#pragma once
#include "error.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

class EOleError : public Exception
{
public:
    using Exception::Exception;
};

class AutomationServer
{
public:
    virtual ~AutomationServer() = default;
    // Calls a method by name. Arguments passed by reference may be changed in place.
    // Throws EOleError for an unknown method, or with the server's own description of a failure.
    virtual QVariant invoke(const QString &method, QVariantList &args) = 0;

protected:
    [[noreturn]] static void notSupported(const QString &method);
};

class AutomationObject
{
public:
    AutomationObject() = default;
    explicit AutomationObject(std::shared_ptr<AutomationServer> server) : m_server(std::move(server)) {}

    bool isNull() const { return !m_server; }
    // Throws EOleError "Variant does not reference an automation object" when never created.
    QVariant call(const QString &method, QVariantList args = {}) const;
    QVariant callByRef(const QString &method, QVariantList &args) const;
    QString callString(const QString &method, QVariantList args = {}) const { return call(method, std::move(args)).toString(); }
    void clear() { m_server.reset(); }

private:
    std::shared_ptr<AutomationServer> m_server;
};

using AutomationFactory = std::function<std::shared_ptr<AutomationServer>()>;

// Creates an object from its ProgID. Throws EOleError "Invalid class string" for an unknown
// ProgID; a factory may throw its own creation error.
AutomationObject createOleObject(const QString &progId);
// Registers (or, with an empty factory, removes) the server behind a ProgID.
void registerAutomationServer(const QString &progId, AutomationFactory factory);
