// The program block of dravo.
#include "startup.h"
#include "builderwindow.h"
#include "messages.h"

#include <QApplication>

// Sets the application's organization, application and desktop names and the program title, shows
// the one builder window, then runs the event loop and returns its exit code.
int runBuilder(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orlem"));
    QApplication::setApplicationName(QStringLiteral("Dravo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("dravo"));
    setApplicationTitle(QStringLiteral("Dravo1.0"));
    DatTestForm::TForm1 form;
    form.show();
    return app.exec();
}
