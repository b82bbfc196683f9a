#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// `cmake --install` into a prefix of the test's own, then the programs as a user starts them: by
// name from PATH, through the links in bin/.
class TestInstall : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void laysOutProgramsAndDesktopEntries_data();
    void laysOutProgramsAndDesktopEntries();
    void workbenchStartsFromPathAndFindsItsData();
    void windowManagerSeesTheExactCaptions_data();
    void windowManagerSeesTheExactCaptions();

private:
    QProcessEnvironment userEnvironment() const;
    QString fromPath(const QString &program) const;
    QTemporaryDir m_prefix, m_home;
};

void TestInstall::initTestCase()
{
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(SEMBRIT_CMAKE, {"--install", SEMBRIT_BUILD_DIR, "--prefix", m_prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
}

QProcessEnvironment TestInstall::userEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", m_prefix.filePath("bin") + ":" + env.value("PATH"));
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
    QCOMPARE(onPath, m_prefix.filePath("bin/" + program));
    QCOMPARE(QFileInfo(onPath).symLinkTarget(), QFileInfo(m_prefix.filePath("lib/sembrit/" + program)).canonicalFilePath());
    QVERIFY(QFileInfo(m_prefix.filePath("lib/sembrit/" + program)).isExecutable());
    for (const char *data : {"sembrit.hlp", "engines/engines.txt", "tips/six.txt", "sampleweb/index.htm", "history", "temp", "imp"})
        QVERIFY2(QFileInfo::exists(m_prefix.filePath("lib/sembrit/") + data), data);
    QVERIFY(!QFileInfo::exists(m_prefix.filePath("lib/sembrit/desktop")));

    QFile entry(m_prefix.filePath("share/applications/" + program + ".desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split('\n');
    QCOMPARE(lines.value(0), QString("[Desktop Entry]"));
    QVERIFY(lines.contains("Type=Application"));
    QVERIFY(lines.contains("Exec=" + onPath));
    QVERIFY(lines.contains("Icon=sembrit"));
    for (int size : {48, 128}) {
        const QImage icon(m_prefix.filePath(QString("share/icons/hicolor/%1x%1/apps/sembrit.png").arg(size)));
        QCOMPARE(icon.size(), QSize(size, size));
    }
}

void TestInstall::workbenchStartsFromPathAndFindsItsData()
{
    // Started through the link, the workbench finds its program folder: the sample web's page
    // copy lands in the installed temp folder.
    const QString copy = m_prefix.filePath("lib/sembrit/temp/temp.zvt");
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
    QFile page(m_prefix.filePath("lib/sembrit/sampleweb/index.htm")), copied(copy);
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
    int display = 0;
    for (int n = 140; n < 160 && !display; ++n)
        if (!QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n)) && !QFileInfo::exists(QString("/tmp/.X%1-lock").arg(n)))
            display = n;
    QVERIFY(display);
    const QString name = QString(":%1").arg(display);
    QProcess server;
    server.start(xvfb, {name, "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    QVERIFY(server.waitForStarted(10000));
    auto stopServer = qScopeGuard([&] {
        server.terminate();
        server.waitForFinished(10000);
    });
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(display)), 10000);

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
