// The local stand-in for the web authoring server: a web folder, its meta information file
// and the Editor's open page, offered as an automation server.
#include "frontpage.h"
#include "codec.h"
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

// The web's settings file as it stands on disk, a user may edit it by hand: its lines end at
// CR LF, LF or CR, each keeps its own line end, and the whole file is one encoding (UTF-8 when
// its bytes are valid UTF-8, Windows-1252 otherwise), so a save can leave every line it does not
// change byte for byte.
class MetaFile
{
public:
    struct Line
    {
        QString text;
        QByteArray bytes; // as on disk, without the line end; empty for a changed line
        QByteArray end;   // "\r\n", "\n", "\r", or nothing on a last line without one
        bool changed = false;
    };
    QList<Line> lines;

    explicit MetaFile(const QByteArray &bytes)
    {
        m_utf8 = bytes.isValidUtf8();
        qsizetype from = 0;
        if (m_utf8 && bytes.startsWith(kBom)) {
            m_bom = kBom;
            from = m_bom.size();
        }
        while (from < bytes.size()) {
            qsizetype stop = from;
            while (stop < bytes.size() && bytes[stop] != '\r' && bytes[stop] != '\n')
                ++stop;
            qsizetype next = stop;
            if (next < bytes.size() && bytes[next++] == '\r' && next < bytes.size() && bytes[next] == '\n')
                ++next;
            Line line;
            line.bytes = bytes.mid(from, stop - from);
            line.end = bytes.mid(stop, next - stop);
            line.text = m_utf8 ? QString::fromUtf8(line.bytes) : cp1252::decode(line.bytes);
            lines.append(std::move(line));
            from = next;
        }
    }

    void setText(qsizetype i, const QString &text)
    {
        lines[i].text = text;
        lines[i].bytes.clear();
        lines[i].changed = true;
    }

    // A new last line, ended as the file ends its lines; a file that ended without a line end
    // still does.
    void append(const QString &text)
    {
        QByteArray end = "\n";
        for (auto it = lines.crbegin(); it != lines.crend(); ++it)
            if (!it->end.isEmpty()) {
                end = it->end;
                break;
            }
        Line line{text, {}, end, true};
        if (!lines.isEmpty() && lines.last().end.isEmpty()) {
            lines.last().end = end;
            line.end.clear();
        }
        lines.append(std::move(line));
    }

    // The file with its changed lines in its own encoding. Where that cannot hold a new text, or
    // would make the file read back as other text (Windows-1252 bytes that are valid UTF-8 as a
    // whole), every line is written in UTF-8 instead, its text kept.
    QByteArray bytes() const
    {
        if (!m_utf8) {
            bool fits = true;
            for (const Line &l : lines)
                fits = fits && (!l.changed || cp1252::canEncode(l.text));
            if (fits) {
                const QByteArray out = join(false, false);
                if (readsBack(out))
                    return out;
            }
        }
        const QByteArray out = join(true, !m_utf8);
        if (!readsBack(out))
            throw EOleError(QStringLiteral("FrontPage: the value cannot be stored as text in the web's settings file"));
        return out;
    }

private:
    static constexpr char kBom[] = "\xEF\xBB\xBF";
    bool m_utf8 = true;
    QByteArray m_bom;

    QByteArray join(bool utf8, bool reencodeAll) const
    {
        QByteArray out = m_bom;
        for (const Line &l : lines) {
            if (l.changed || reencodeAll)
                out += utf8 ? l.text.toUtf8() : cp1252::encode(l.text);
            else
                out += l.bytes;
            out += l.end;
        }
        return out;
    }

    bool readsBack(const QByteArray &bytes) const
    {
        const MetaFile again(bytes);
        if (again.lines.size() != lines.size())
            return false;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (again.lines[i].text != lines[i].text)
                return false;
        return true;
    }
};

FrontPageConfig checkedConfig()
{
    FrontPageConfig c = FrontPageConfig::fromSettings();
    if (!QFileInfo(resolvePath(c.webFolder)).isDir())
        throw EOleError(QStringLiteral("Server execution failed: the FrontPage web folder \"%1\" does not exist").arg(c.webFolder));
    return c;
}

// Both servers hold no web of their own: each call reads the settings as they are then, so
// that every object, whenever it was made, addresses the web and the page open at that moment.
class ExplorerServer : public AutomationServer
{
public:
    QVariant invoke(const QString &method, QVariantList &args) override
    {
        auto arg = [&](int i) { return i < args.size() ? args[i].toString() : QString(); };
        auto is = [&](const char *name) { return method.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        if (!is("vtiGetWebMetaInfo") && !is("vtiPutWebMetaInfo") && !is("vtiGetDocToFile"))
            notSupported(method);
        FrontPageWeb web(checkedConfig());
        if (is("vtiGetWebMetaInfo"))
            return web.metaInfo(arg(0));
        if (is("vtiPutWebMetaInfo"))
            web.putMetaInfo(arg(0));
        else
            web.copyDocToFile(arg(0), arg(1));
        return {};
    }
};

class EditorServer : public AutomationServer
{
public:
    QVariant invoke(const QString &method, QVariantList &) override
    {
        if (method.compare(QLatin1String("vtiGetTopPageURL"), Qt::CaseInsensitive) == 0)
            return FrontPageConfig::fromSettings().pageUrl;
        notSupported(method);
    }
};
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

QByteArray FrontPageWeb::metaBytes() const
{
    QFile f(resolvePath(m_config.webFolder + metaFileName()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QMap<QString, QString> FrontPageWeb::readMeta() const
{
    QMap<QString, QString> meta;
    for (const MetaFile::Line &line : MetaFile(metaBytes()).lines) {
        const qsizetype eq = line.text.indexOf(QLatin1Char('='));
        if (eq > 0)
            meta.insert(line.text.left(eq).toLower(), unescapeValue(line.text.mid(eq + 1)));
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
    const QString value = nameColonValue.mid(colon + 1);
    // The file keeps its lines as they stand: only the line that a read takes the value from (the
    // last of that name) is rewritten, and a name the file lacks gets a line at the end.
    MetaFile file(metaBytes());
    qsizetype at = -1;
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        const QString &text = file.lines[i].text;
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        if (eq > 0 && text.left(eq).toLower() == name)
            at = i;
    }
    if (at >= 0) {
        // A value the line already gives stays written as it is (a hand-written lone "\"
        // included): a save the user made no change to leaves the file alone.
        const QString &text = file.lines[at].text;
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        if (unescapeValue(text.mid(eq + 1)) == value)
            return;
        file.setText(at, text.left(eq + 1) + escapeValue(value));
    } else {
        // An absent name reads as empty already.
        if (value.isEmpty())
            return;
        file.append(name + QLatin1Char('=') + escapeValue(value));
    }
    writeOwnFileSafely(m_config.webFolder + metaFileName(), file.bytes());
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
    registerAutomationServer(QStringLiteral("FrontPage.Explorer"), [] {
        checkedConfig();
        return std::make_shared<ExplorerServer>();
    });
    registerAutomationServer(QStringLiteral("FrontPage.Editor"), [] {
        checkedConfig();
        return std::make_shared<EditorServer>();
    });
}
