// Late-bound automation: the registry of servers by ProgID and calls by method name.
#include "automation.h"

#include <QHash>

namespace {
// A function-local static is built on first call, so a registration made while other statics are
// being initialised still finds the table ready.
QHash<QString, AutomationFactory> &registry()
{
    static QHash<QString, AutomationFactory> r;
    return r;
}
} // namespace

void AutomationServer::notSupported(const QString &method)
{
    throw EOleError(QStringLiteral("Method '%1' not supported by automation object").arg(method));
}

// args is taken by value, so whatever invoke writes back into it is dropped; callByRef hands the
// caller's own list to the server.
QVariant AutomationObject::call(const QString &method, QVariantList args) const
{
    return callByRef(method, args);
}

QVariant AutomationObject::callByRef(const QString &method, QVariantList &args) const
{
    if (!m_server)
        throw EOleError(QStringLiteral("Variant does not reference an automation object"));
    return m_server->invoke(method, args);
}

AutomationObject createOleObject(const QString &progId)
{
    // A linear scan rather than a hash lookup, because ProgIDs match without regard to case:
    // "frontpage.editor" finds a server registered as "FrontPage.Editor".
    for (auto it = registry().cbegin(); it != registry().cend(); ++it) {
        if (it.key().compare(progId, Qt::CaseInsensitive) == 0 && it.value())
            return AutomationObject(it.value()());
    }
    throw EOleError(QStringLiteral("Invalid class string"));
}

void registerAutomationServer(const QString &progId, AutomationFactory factory)
{
    // An empty factory removes the entry, so no empty factory is ever stored.
    if (factory)
        registry().insert(progId, std::move(factory));
    else
        registry().remove(progId);
}
