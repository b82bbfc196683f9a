// The tool window suites share one executable: project settings, history viewer, About.
#include <QApplication>
#include <QStandardPaths>
#include <QtTest>

QObject *newProjectSettingsTests();
QObject *newHistoryViewerTests();
QObject *newAboutBoxTests();

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    int failures = 0;
    for (QObject *suite : {newProjectSettingsTests(), newHistoryViewerTests(), newAboutBoxTests()}) {
        failures += QTest::qExec(suite, argc, argv);
        delete suite;
    }
    return failures;
}
