// The local stand-in for the web authoring server: a web folder, its meta information file
// and the Editor's open page, offered as an automation server.
#include "frontpage.h"
#include "paths.h"
#include "programfiles.h"
#include "safewrite.h"
#include "settings.h"
#include "textlines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {
QString escapeValue(const QString &v)
{
    QString out;
    for (QChar c : v) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else
            out += c;
    }
    return out;
}

QString unescapeValue(const QString &v)
{
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == QLatin1Char('\\') && i + 1 < v.size()) {
            const QChar n = v[++i];
            out += n == QLatin1Char('r') ? QChar('\r') : n == QLatin1Char('n') ? QChar('\n') : n;
        } else {
            out += v[i];
        }
    }
    return out;
}

QString withSlash(QString s)
{
    if (!s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return s;
}

class ExplorerServer : public AutomationServer
{
public:
    explicit ExplorerServer(FrontPageConfig c) : m_web(std::move(c)) {}
    QVariant invoke(const QString &method, QVariantList &args) override
    {
        auto arg = [&](int i) { return i < args.size() ? args[i].toString() : QString(); };
        if (method.compare(QLatin1String("vtiGetWebMetaInfo"), Qt::CaseInsensitive) == 0)
            return m_web.metaInfo(arg(0));
        if (method.compare(QLatin1String("vtiPutWebMetaInfo"), Qt::CaseInsensitive) == 0) {
            m_web.putMetaInfo(arg(0));
            return {};
        }
        if (method.compare(QLatin1String("vtiGetDocToFile"), Qt::CaseInsensitive) == 0) {
            m_web.copyDocToFile(arg(0), arg(1));
            return {};
        }
        notSupported(method);
    }

private:
    FrontPageWeb m_web;
};

class EditorServer : public AutomationServer
{
public:
    explicit EditorServer(FrontPageConfig c) : m_config(std::move(c)) {}
    QVariant invoke(const QString &method, QVariantList &) override
    {
        if (method.compare(QLatin1String("vtiGetTopPageURL"), Qt::CaseInsensitive) == 0)
            return m_config.pageUrl;
        notSupported(method);
    }

private:
    FrontPageConfig m_config;
};

FrontPageConfig checkedConfig()
{
    FrontPageConfig c = FrontPageConfig::fromSettings();
    if (!QFileInfo(resolvePath(c.webFolder)).isDir())
        throw EOleError(QStringLiteral("Server execution failed: the FrontPage web folder \"%1\" does not exist").arg(c.webFolder));
    return c;
}
} // namespace

FrontPageConfig FrontPageConfig::sampleWeb()
{
    FrontPageConfig c;
    c.webFolder = programfiles::sampleWeb(applicationFolder());
    c.webUrl = QStringLiteral("http://www.example.com/");
    c.pageUrl = QStringLiteral("http://www.example.com/index.htm");
    return c;
}

FrontPageConfig FrontPageConfig::fromSettings()
{
    FrontPageConfig c = sampleWeb();
    auto s = userSettings(QStringLiteral("FrontPage"));
    c.webFolder = s->value(QStringLiteral("web/folder"), c.webFolder).toString();
    c.webUrl = withSlash(s->value(QStringLiteral("web/url"), c.webUrl).toString());
    c.pageUrl = s->value(QStringLiteral("editor/page"), c.pageUrl).toString();
    return c;
}

FrontPageWeb::FrontPageWeb(FrontPageConfig config) : m_config(std::move(config))
{
    m_config.webFolder = withSlash(m_config.webFolder);
    m_config.webUrl = withSlash(m_config.webUrl);
}

QStringList FrontPageWeb::metaLines() const
{
    QFile f(resolvePath(m_config.webFolder + metaFileName()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

QMap<QString, QString> FrontPageWeb::readMeta() const
{
    QMap<QString, QString> meta;
    const QStringList lines = metaLines();
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            meta.insert(line.left(eq).toLower(), unescapeValue(line.mid(eq + 1)));
    }
    return meta;
}

QString FrontPageWeb::metaInfo(const QString &name) const
{
    return readMeta().value(name.toLower());
}

void FrontPageWeb::putMetaInfo(const QString &nameColonValue)
{
    const qsizetype colon = nameColonValue.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        throw EOleError(QStringLiteral("FrontPage: \"%1\" is not of the form name:value").arg(nameColonValue));
    const QString name = nameColonValue.left(colon).toLower();
    if (name.contains(QLatin1Char('=')) || name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
        throw EOleError(QStringLiteral("FrontPage: \"%1\" is not a valid variable name").arg(name));
    // The file keeps its lines as they stand: only the line that a read takes the value from (the
    // last of that name) is rewritten, and a name the file lacks gets a line at the end.
    QStringList lines = metaLines();
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString value = escapeValue(nameColonValue.mid(colon + 1));
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        if (eq > 0 && lines[i].left(eq).toLower() == name)
            at = i;
    }
    if (at >= 0) {
        // A value the line already gives stays written as it is (a hand-written lone "\"
        // included): a save the user made no change to leaves the file alone.
        const qsizetype eq = lines[at].indexOf(QLatin1Char('='));
        if (unescapeValue(lines[at].mid(eq + 1)) == nameColonValue.mid(colon + 1))
            return;
        lines[at] = lines[at].left(eq + 1) + value;
    }
    else
        lines.append(name + QLatin1Char('=') + value);
    writeOwnFileSafely(m_config.webFolder + metaFileName(), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

QString FrontPageWeb::pageFile(const QString &pageUrl) const
{
    if (pageUrl.trimmed().isEmpty())
        throw EOleError(QStringLiteral("FrontPage: no page is open in the Editor"));
    const QUrl page(pageUrl);
    const QUrl base(m_config.webUrl);
    const bool sameWeb = page.isValid() && page.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0
                         && page.host().compare(base.host(), Qt::CaseInsensitive) == 0 && page.port() == base.port()
                         && page.path().startsWith(base.path());
    if (!sameWeb)
        throw EOleError(QStringLiteral("FrontPage: the page \"%1\" is not part of the web %2").arg(pageUrl, m_config.webUrl));
    const QString relative = page.path().mid(base.path().size());
    const QString folder = QFileInfo(resolvePath(m_config.webFolder)).canonicalFilePath();
    const QString file = QFileInfo(resolvePath(m_config.webFolder + relative)).canonicalFilePath();
    if (folder.isEmpty() || file.isEmpty() || !file.startsWith(folder + QLatin1Char('/')) || !QFileInfo(file).isFile())
        throw EOleError(QStringLiteral("FrontPage: the page \"%1\" does not exist in the web").arg(pageUrl));
    return file;
}

void FrontPageWeb::copyDocToFile(const QString &pageUrl, const QString &localPath) const
{
    writeOwnFileSafely(localPath, readFileBytes(pageFile(pageUrl)));
}

void registerFrontPageStandIn()
{
    registerAutomationServer(QStringLiteral("FrontPage.Explorer"),
                             [] { return std::make_shared<ExplorerServer>(checkedConfig()); });
    registerAutomationServer(QStringLiteral("FrontPage.Editor"),
                             [] { return std::make_shared<EditorServer>(checkedConfig()); });
}
