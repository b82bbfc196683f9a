/*
 * Test doubles for message boxes and FrontPage automation. RecordingMessages logs every box and
 * picks a button from a script or a default. FakeFrontPage registers one factory under two server
 * names; each server it creates logs every call into the FakeFrontPage and answers from its
 * fields. Servers keep a raw pointer back to the FakeFrontPage.
 */
#include "fakes.h"
#include "safewrite.h"

Messages::Button RecordingMessages::show(Kind kind, const QString &text, const QList<Button> &buttons)
{
    boxes.append({kind, text, buttons});
    if (onShow)
        onShow(boxes.last());
    // With zero or one button no scripted answer is consumed: an empty list yields Ok.
    if (buttons.size() <= 1)
        return buttons.value(0, Button::Ok);
    if (!answers.isEmpty())
        return answers.takeFirst();
    return buttons.first();
}

QStringList RecordingMessages::texts() const
{
    QStringList out;
    for (const Box &b : boxes)
        out.append(b.text);
    return out;
}

namespace {
class FakeServer : public AutomationServer
{
public:
    explicit FakeServer(FakeFrontPage *fp) : m_fp(fp) {}
    QVariant invoke(const QString &method, QVariantList &args) override
    {
        QStringList shown;
        for (const QVariant &a : args)
            shown.append(a.toString());
        m_fp->calls.append(method + QLatin1Char('(') + shown.join(QStringLiteral(", ")) + QLatin1Char(')'));
        // The call is logged before the failure is thrown, so tests can still see the attempt.
        if (m_fp->failingMethods.contains(method))
            throw EOleError(FakeFrontPage::failureText(method));
        if (method == QLatin1String("vtiGetWebMetaInfo"))
            return m_fp->meta.value(args.value(0).toString());
        if (method == QLatin1String("vtiPutWebMetaInfo")) {
            const QString s = args.value(0).toString();
            // For "title:Home" the key is "title" and the value "Home"; without a colon, left(-1)
            // and mid(0) store the whole string as both.
            const qsizetype c = s.indexOf(QLatin1Char(':'));
            m_fp->meta.insert(s.left(c), s.mid(c + 1));
            return {};
        }
        if (method == QLatin1String("vtiGetTopPageURL"))
            return m_fp->topPageUrl;
        if (method == QLatin1String("vtiGetDocToFile")) {
            writeOwnFileSafely(args.value(1).toString(), m_fp->pageText);
            return {};
        }
        notSupported(method);
    }

private:
    FakeFrontPage *m_fp;
};
} // namespace

FakeFrontPage::FakeFrontPage()
{
    // The unavailable flag is read each time a server is requested, not at registration.
    auto factory = [this]() -> std::shared_ptr<AutomationServer> {
        if (unavailable)
            throw EOleError(QStringLiteral("Server execution failed"));
        return std::make_shared<FakeServer>(this);
    };
    registerAutomationServer(QStringLiteral("FrontPage.Explorer"), factory);
    registerAutomationServer(QStringLiteral("FrontPage.Editor"), factory);
}

FakeFrontPage::~FakeFrontPage()
{
    // Empty factories replace the ones capturing this, which would dangle after destruction.
    registerAutomationServer(QStringLiteral("FrontPage.Explorer"), {});
    registerAutomationServer(QStringLiteral("FrontPage.Editor"), {});
}
