#include "help.h"
#include "codec.h"
#include "error.h"
#include "messages.h"
#include "paths.h"
#include "textlines.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace {
QString g_helpFile;

class HelpWindow : public Help
{
public:
    void showContext(const QString &helpFile, int context) override
    {
        const QString path = resolvePath(helpFile);
        if (!QFileInfo(path).isFile())
            throw Exception(QStringLiteral("Cannot find the help file \"%1\"").arg(helpFile));
        if (!m_browser) {
            m_browser = new QTextBrowser;
            m_browser->setAttribute(Qt::WA_DeleteOnClose);
            m_browser->setOpenExternalLinks(false);
            m_browser->setOpenLinks(true);
            m_browser->resize(640, 480);
        }
        m_browser->setWindowTitle(applicationTitle() + QStringLiteral(" Help"));
        QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        url.setFragment(helpAnchor(context));
        m_browser->setSource(url, QTextDocument::HtmlResource);
        m_browser->scrollToAnchor(helpAnchor(context));
        m_browser->show();
        m_browser->raise();
        m_browser->activateWindow();
    }

private:
    QPointer<QTextBrowser> m_browser;
};

HelpWindow g_window;
Help *g_help = nullptr;
} // namespace

Help &help() { return g_help ? *g_help : g_window; }
void setHelp(Help *service) { g_help = service; }
QString applicationHelpFile() { return g_helpFile; }
void setApplicationHelpFile(const QString &path) { g_helpFile = path; }
void applicationHelp(int context) { help().showContext(g_helpFile, context); }
QString helpAnchor(int context) { return QStringLiteral("context-%1").arg(context); }
