// Hands URLs to the desktop's default handler. Only web and mail addresses are ever opened:
// a local path, a file: URL or any other scheme taken from a list or a page is dropped, so
// text from outside can never start a program. Failures are silent, as the callers expect.
#pragma once
#include <QString>
#include <QUrl>

class Shell
{
public:
    virtual ~Shell() = default;
    // Returns true when the URL was handed on.
    bool openUrl(const QString &url);
    static bool isOpenable(const QUrl &url);

protected:
    virtual void open(const QUrl &url) = 0;
};

Shell &shell();
void setShell(Shell *service); // tests; nullptr restores the desktop's handler
