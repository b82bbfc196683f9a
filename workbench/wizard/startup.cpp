// Start-up of the workbench: the program block and the windows it creates first.
#include "startup.h"
#include "frontpage.h"
#include "help.h"
#include "messages.h"
#include "reportwindows.h"
#include "settings.h"
#include "mainwindow.h"

#include <QApplication>

void createWorkbenchWindows()
{
    Form1 = new TForm1;
    Form1->setAttribute(Qt::WA_DeleteOnClose, false);
    Form3 = new TForm3;
    Form5 = new TForm5;
}

void destroyWorkbenchWindows()
{
    delete Form5;
    Form5 = nullptr;
    delete Form3;
    Form3 = nullptr;
    delete Form1;
    Form1 = nullptr;
}

void startWorkbench()
{
    QApplication::setOrganizationName(QStringLiteral("Orlem"));
    QApplication::setApplicationName(QStringLiteral("Sembrit"));
    QGuiApplication::setDesktopFileName(QStringLiteral("sembrit"));
    registerFrontPageStandIn();
    setApplicationTitle(QStringLiteral("Sembrit"));
    setApplicationHelpFile(QStringLiteral("C:\\SRC\\sembritfp\\Sembrit.hlp"));
    // A settings file the user wrote but that cannot be used is said before the window reads it.
    reportSettingsFileProblems();
    createWorkbenchWindows();
    Form1->show();
}

int runWorkbench(int argc, char *argv[])
{
    QApplication app(argc, argv);
    startWorkbench();
    const int rc = app.exec();
    destroyWorkbenchWindows();
    return rc;
}
