// Hands web and mail addresses to the desktop's default handler.
#include "shell.h"
#include "urlwire.h"

#include <QDesktopServices>

namespace {
class DesktopShell : public Shell
{
protected:
    void open(const QUrl &url) override { QDesktopServices::openUrl(url); }
};
DesktopShell g_desktop;
Shell *g_shell = nullptr;
} // namespace

bool Shell::isOpenable(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
           && !url.host().isEmpty();
}

bool Shell::openUrl(const QString &url)
{
    // As written: a blank or a bare "%" in a link is escaped, nothing else is changed, and the
    // link still opens.
    const QUrl u = urlAsWritten(url.trimmed());
    if (!isOpenable(u))
        return false;
    open(u);
    return true;
}

Shell &shell() { return g_shell ? *g_shell : g_desktop; }
void setShell(Shell *service) { g_shell = service; }
