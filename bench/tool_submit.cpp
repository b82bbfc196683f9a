// Runs one submission without a window: the run's own logic, the real HTTP client and the real
// pauses. Answers the completion question No, prints the activity monitor's lines, the history
// file's path and the time the run took. --proxy sends the requests through a proxy (as the web
// setting s-proxy does); --ca trusts a certificate authority of one's own (PEM) besides the system's.
//
//   tool_submit [--category C] [--proxy host:port] [--ca file] <program folder> <page URL> <e-mail address> <engine>...
#include "messages.h"
#include "runclock.h"
#include "submissionrun.h"
#include "httpclient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTextStream>

namespace {
QTextStream out(stdout);
QTextStream err(stderr);

// Boxes go to the error stream; the completion question is answered No.
class ConsoleMessages : public Messages
{
public:
    Button show(Kind kind, const QString &text, const QList<Button> &buttons) override
    {
        err << "[" << captionFor(kind) << "] " << displayText(text) << Qt::endl;
        return buttons.contains(Button::No) ? Button::No : buttons.value(0, Button::Ok);
    }
};

class ConsoleDisplay : public SubmissionDisplay
{
public:
    void clearLog() override { m_lines.clear(); }
    QStringList logLines() const override { return m_lines; }

protected:
    void appendLogLine(const QString &line) override { m_lines << line; }

private:
    QStringList m_lines;
};
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString category;
    QString proxy;
    while (args.size() >= 2 && args[0].startsWith(QLatin1String("--"))) {
        if (args[0] == QLatin1String("--category"))
            category = args[1];
        else if (args[0] == QLatin1String("--proxy"))
            proxy = args[1];
        else if (args[0] == QLatin1String("--ca")) {
            const QList<QSslCertificate> authorities = QSslCertificate::fromPath(args[1]);
            if (authorities.isEmpty()) {
                err << "no certificate in " << args[1] << Qt::endl;
                return 2;
            }
            QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
            trusting.addCaCertificates(authorities);
            QSslConfiguration::setDefaultConfiguration(trusting);
        } else
            break;
        args = args.mid(2);
    }
    if (args.size() < 4) {
        err << "usage: tool_submit [--category C] [--proxy host:port] [--ca file] <program folder> <page URL> <e-mail address> <engine>..." << Qt::endl;
        return 2;
    }
    setApplicationTitle(QStringLiteral("Sembrit"));
    ConsoleMessages boxes;
    setMessages(&boxes);

    QString folder = QDir(args[0]).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    SubmissionValueSet values;
    values['E'] = args[2];
    values['F'] = category;
    const QStringList engines = args.mid(3);

    TickHTTP client;
    client.UseCache = false;
    client.UserAgent = QStringLiteral("Orlemi Web Browser Beta One");
    client.ProxyServer = proxy;
    ConsoleDisplay display;
    QObject::connect(&client, &TickHTTP::OnEndTransfer, [&] { display.addLogLine(SubmissionText::Status + client.StatusLine()); });

    SubmissionRun run(client, display, runClock());
    QElapsedTimer timer;
    timer.start();
    const SubmissionRun::Result result = run.submit(values, engines, 1, args[1], folder);
    const qint64 ms = timer.elapsed();

    for (const QString &line : display.logLines())
        out << line << '\n';
    out << "history: " << (run.historyPath().isEmpty() ? QStringLiteral("(none)") : QDir::toNativeSeparators(run.historyPath()))
        << '\n';
    out << "engines: " << engines.size() << ", elapsed: " << ms << " ms, pauses between engines: " << engines.size() * 500
        << " ms" << Qt::endl;
    setMessages(nullptr);
    return result == SubmissionRun::Result::Completed ? 0 : 1;
}
