// The list suites share one executable: the grid text format and step 2 of the main window.
#include <QApplication>
#include <QStandardPaths>
#include <QtTest>

QObject *newGridFormatTests();
QObject *newSelectionTests();

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    int failures = 0;
    for (QObject *suite : {newGridFormatTests(), newSelectionTests()}) {
        failures += QTest::qExec(suite, argc, argv);
        delete suite;
    }
    return failures;
}
