// The list window suites share one executable: list builder and links window, list editor,
// editing in their grids.
#include <QApplication>
#include <QStandardPaths>
#include <QtTest>

QObject *newListBuilderTests();
QObject *newListEditorTests();
QObject *newGridEditingTests();

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    int failures = 0;
    for (QObject *suite : {newListBuilderTests(), newListEditorTests(), newGridEditingTests()}) {
        failures += QTest::qExec(suite, argc, argv);
        delete suite;
    }
    return failures;
}
