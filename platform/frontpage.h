// Our local stand-in for the web authoring server the workbench drives. A web is a folder on
// disk published under a base URL; its meta information variables live in a file inside the
// folder; the Editor's open page is a URL kept in the stand-in's own settings.
#pragma once
#include "automation.h"

#include <QMap>
#include <QStringList>
#include <QString>

struct FrontPageConfig
{
    QString webFolder; // with or without a trailing "/"
    QString webUrl;    // base URL of the web, ends with "/"
    QString pageUrl;   // the page open in the Editor

    // The per-user settings (organisation "Orlem", application "FrontPage"), with the sample
    // web in the program folder for whatever is not set.
    static FrontPageConfig fromSettings();
    static FrontPageConfig sampleWeb();
};

class FrontPageWeb
{
public:
    explicit FrontPageWeb(FrontPageConfig config);

    // The file that holds the web's meta information variables.
    static QString metaFileName() { return QStringLiteral("_webmeta.txt"); }

    QString metaInfo(const QString &name) const;
    // "name:value"; the value may hold anything, ":" and line breaks included.
    void putMetaInfo(const QString &nameColonValue);
    // The file in the web folder behind a page URL of this web. Throws EOleError for a URL
    // outside the web or a page that does not exist; never reads outside the web folder.
    QString pageFile(const QString &pageUrl) const;
    // The page copy goes to a path the program names itself: a link planted there is refused.
    void copyDocToFile(const QString &pageUrl, const QString &localPath) const;
    const FrontPageConfig &config() const { return m_config; }

private:
    QByteArray metaBytes() const; // the file as it stands; nothing when it cannot be read
    QMap<QString, QString> readMeta() const;
    FrontPageConfig m_config;
};

// Registers "FrontPage.Explorer" and "FrontPage.Editor" with servers over the web of the
// settings, read anew at every call. Creating either, and every Explorer call, fails with a
// clear message when the web folder does not exist.
void registerFrontPageStandIn();
