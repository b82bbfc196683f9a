// A helper process for the submission tests: saves logs into one history folder, so that the
// saves of several processes at once meet on the same file.
//
//   historysaver <program folder> <tag> <count>
// saves <count> two-line logs "run <tag>/<i>", "E-Mail: <tag>@example.com", all of the minute
// 9:05 on 7 March 2024. Exits 1 with the error's text when a save fails.
#include "error.h"
#include "submissionrun.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString &folder = args[1];
    const QString &tag = args[2];
    const int count = args[3].toInt();
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 30));
    try {
        for (int i = 0; i < count; ++i)
            SubmissionRun::saveHistoryFile(folder, {QStringLiteral("run %1/%2").arg(tag).arg(i), QStringLiteral("E-Mail: %1@example.com").arg(tag)},
                                           when);
    } catch (const Exception &e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
