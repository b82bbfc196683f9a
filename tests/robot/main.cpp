// The robot path analysis suites share one executable: the start-tag scanner and the window.
#include <QApplication>
#include <QStandardPaths>
#include <QtTest>

QObject *newMarkupTests();
QObject *newRobotTests();

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    int failures = 0;
    for (QObject *suite : {newMarkupTests(), newRobotTests()}) {
        failures += QTest::qExec(suite, argc, argv);
        delete suite;
    }
    return failures;
}
