#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// `cmake --install` into a prefix of the test's own, then the programs as a user starts them: by
// name from PATH, through the links in bin/, and through their desktop entries. The prefix holds
// blanks, quotes and a "$", which a launcher must not take as ends of arguments or variables.
class TestInstall : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void laysOutProgramsAndDesktopEntries_data();
    void laysOutProgramsAndDesktopEntries();
    void desktopEntriesLaunchThePrograms_data();
    void desktopEntriesLaunchThePrograms();
    void workbenchStartsFromPathAndFindsItsData();
    void windowManagerSeesTheExactCaptions_data();
    void windowManagerSeesTheExactCaptions();

private:
    QProcessEnvironment userEnvironment() const;
    QString fromPath(const QString &program) const;
    QString prefixed(const QString &relative) const { return m_prefix + "/" + relative; }
    QTemporaryDir m_root, m_home;
    const QString m_prefix = m_root.filePath("x y/p 'q' \"d\" $HOME`");
};

namespace {
// A child of this process whose program is `binary`, or 0.
pid_t childRunning(const QString &binary)
{
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold anything, so read from its last ")".
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == getpid() && QFileInfo("/proc/" + entry + "/exe").symLinkTarget() == binary)
            return pid;
    }
    return 0;
}
} // namespace

void TestInstall::initTestCase()
{
    // Programs started by a launcher that then ends come back to this process, to be ended here.
    QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(SEMBRIT_CMAKE, {"--install", SEMBRIT_BUILD_DIR, "--prefix", m_prefix});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
}

QProcessEnvironment TestInstall::userEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", prefixed("bin") + ":" + env.value("PATH"));
    // No settings of this machine's user: the workbench opens its sample web.
    env.insert("HOME", m_home.path());
    env.insert("XDG_CONFIG_HOME", m_home.filePath(".config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

QString TestInstall::fromPath(const QString &program) const
{
    return QStandardPaths::findExecutable(program, userEnvironment().value("PATH").split(':'));
}

void TestInstall::laysOutProgramsAndDesktopEntries_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("sembrit") << "sembrit";
    QTest::newRow("dravo") << "dravo";
}

void TestInstall::laysOutProgramsAndDesktopEntries()
{
    QFETCH(QString, program);
    const QString onPath = fromPath(program);
    QCOMPARE(onPath, prefixed("bin/" + program));
    QCOMPARE(QFileInfo(onPath).symLinkTarget(), QFileInfo(prefixed("lib/sembrit/" + program)).canonicalFilePath());
    QVERIFY(QFileInfo(prefixed("lib/sembrit/" + program)).isExecutable());
    for (const char *data : {"sembrit.hlp", "engines/engines.txt", "tips/six.txt", "sampleweb/index.htm", "history", "temp", "imp"})
        QVERIFY2(QFileInfo::exists(prefixed("lib/sembrit/") + data), data);
    QVERIFY(!QFileInfo::exists(prefixed("lib/sembrit/desktop")));

    QFile entry(prefixed("share/applications/" + program + ".desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split('\n');
    QCOMPARE(lines.value(0), QString("[Desktop Entry]"));
    QVERIFY(lines.contains("Type=Application"));
    // The path quoted whole, ", ` and $ escaped inside the quotes, each escaping \ written \\.
    QVERIFY2(lines.contains("Exec=\"" + m_root.path() + "/x y/p 'q' \\\\\"d\\\\\" \\\\$HOME\\\\`/bin/" + program + "\""),
             qPrintable(lines.filter("Exec=").join(' ')));
    QVERIFY(lines.contains("Icon=sembrit"));
    for (int size : {48, 128}) {
        const QImage icon(prefixed(QString("share/icons/hicolor/%1x%1/apps/sembrit.png").arg(size)));
        QCOMPARE(icon.size(), QSize(size, size));
    }
}

void TestInstall::desktopEntriesLaunchThePrograms_data()
{
    laysOutProgramsAndDesktopEntries_data();
}

// The desktop's own launcher reads the Exec key, finds the program and starts it.
void TestInstall::desktopEntriesLaunchThePrograms()
{
    QFETCH(QString, program);
    const QString gio = QStandardPaths::findExecutable("gio");
    if (gio.isEmpty())
        QSKIP("needs gio (libglib2.0-bin)");
    QProcess launch;
    launch.setProcessEnvironment(userEnvironment());
    launch.setWorkingDirectory(m_home.path());
    // The program inherits the launcher's output: a file, not a pipe that closes when the
    // launcher ends and would end the program at its first warning.
    const QString output = m_home.filePath("launch-" + program + ".txt");
    launch.setProcessChannelMode(QProcess::MergedChannels);
    launch.setStandardOutputFile(output);
    launch.start(gio, {"launch", prefixed("share/applications/" + program + ".desktop")});
    QVERIFY(launch.waitForFinished(30000));
    QFile said(output);
    QVERIFY2(launch.exitCode() == 0, said.open(QIODevice::ReadOnly) ? said.readAll().constData() : "");
    // The launcher has gone; the program it started is this test's child now (a subreaper's).
    const QString binary = QFileInfo(prefixed("lib/sembrit/" + program)).canonicalFilePath();
    pid_t started = 0;
    QTRY_VERIFY_WITH_TIMEOUT((started = childRunning(binary)) != 0, 10000);
    ::kill(started, SIGKILL);
    ::waitpid(started, nullptr, 0);
}

void TestInstall::workbenchStartsFromPathAndFindsItsData()
{
    // Started through the link, the workbench finds its program folder: the sample web's page
    // copy lands in the installed temp folder.
    const QString copy = prefixed("lib/sembrit/temp/temp.zvt");
    QFile::remove(copy);
    QProcess sembrit;
    sembrit.setProcessEnvironment(userEnvironment());
    sembrit.setWorkingDirectory(m_home.path());
    sembrit.start(fromPath("sembrit"));
    QVERIFY(sembrit.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(copy).size() > 0, 30000);
    QCOMPARE(sembrit.state(), QProcess::Running);
    sembrit.kill();
    sembrit.waitForFinished(10000);
    QFile page(prefixed("lib/sembrit/sampleweb/index.htm")), copied(copy);
    QVERIFY(page.open(QIODevice::ReadOnly) && copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), page.readAll());
}

void TestInstall::windowManagerSeesTheExactCaptions_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("caption");
    QTest::newRow("sembrit") << "sembrit" << "Sembrit: http://www.example.com/index.htm";
    QTest::newRow("dravo") << "dravo" << "Sembrit Engine Definition Builder";
}

void TestInstall::windowManagerSeesTheExactCaptions()
{
    QFETCH(QString, program);
    QFETCH(QString, caption);
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString xwininfo = QStandardPaths::findExecutable("xwininfo");
    if (xvfb.isEmpty() || xwininfo.isEmpty())
        QSKIP("needs Xvfb and xwininfo (x11-utils)");
    // The server takes a free display itself and writes its number to the descriptor given
    // (its standard output here) once it accepts clients: no other run can take it in between.
    QProcess server;
    server.setReadChannel(QProcess::StandardOutput);
    server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    QVERIFY(server.waitForStarted(10000));
    auto stopServer = qScopeGuard([&] {
        server.terminate();
        server.waitForFinished(10000);
    });
    QByteArray number;
    QDeadlineTimer ready(30000);
    while (!number.endsWith('\n') && !ready.hasExpired() && server.state() == QProcess::Running) {
        server.waitForReadyRead(int(qMax<qint64>(1, ready.remainingTime())));
        number += server.readAllStandardOutput();
    }
    QVERIFY2(number.endsWith('\n'), server.readAllStandardError().constData());
    const QString name = ":" + QString::fromLatin1(number.trimmed());

    QProcessEnvironment env = userEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", name);
    QProcess app;
    app.setProcessEnvironment(env);
    app.setWorkingDirectory(m_home.path());
    app.start(fromPath(program));
    QVERIFY(app.waitForStarted(10000));
    auto stopApp = qScopeGuard([&] {
        app.kill();
        app.waitForFinished(10000);
    });
    // The names of the top-level windows, as the X server holds them for the window manager.
    QStringList names;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        QProcess info;
        info.setProcessEnvironment(env);
        info.start(xwininfo, {"-root", "-children"});
        info.waitForFinished(10000);
        names.clear();
        static const QRegularExpression named(R"re(^\s*0x[0-9a-f]+ "(.*)": \()re");
        for (const QString &line : QString::fromUtf8(info.readAll()).split('\n'))
            if (auto m = named.match(line); m.hasMatch())
                names << m.captured(1);
        if (std::any_of(names.cbegin(), names.cend(), [&](const QString &n) { return n.startsWith(caption); }))
            break;
        QTest::qWait(200);
    }
    QVERIFY2(names.contains(caption), qPrintable(names.join(" | ")));
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
