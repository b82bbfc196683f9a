// The page head reader and the taking apart of META lines.
#include "headreader.h"
#include "messages.h"
#include "pageerrors.h"

namespace {
// The 1-based position of a text without regard to case; 0 when there is none.
qsizetype pos(const QString &needle, const QString &s)
{
    return nocase::indexOf(s, needle) + 1;
}

// The UTF-16 units of the first and of the last character: the steps below take whole
// characters, and one outside the BMP is two units.
qsizetype firstCharUnits(QStringView s)
{
    return s.size() >= 2 && s[0].isHighSurrogate() && s[1].isLowSurrogate() ? 2 : 1;
}

qsizetype lastCharUnits(QStringView s)
{
    const qsizetype n = s.size();
    return n >= 2 && s[n - 1].isLowSurrogate() && s[n - 2].isHighSurrogate() ? 2 : 1;
}
} // namespace

MetaTagFields ParseMetaTag(const QString &line)
{
    QString s = nocase::trimmed(line);
    const qsizetype p = pos(QStringLiteral("<META"), s);
    if (p == 0)
        throw EInvalidMetaTag(EInvalidMetaTag::notValidMetaTag());
    const qsizetype through = p + 4; // "<META" ends here; the character after it goes too
    s = nocase::trimmed(QStringView(s).mid(through + firstCharUnits(QStringView(s).mid(through))));

    const qsizetype q = s.indexOf(u'=') + 1;
    if (q == 1)
        throw EInvalidMetaTag(EInvalidMetaTag::notValidMetaTag());
    if (q > 0)
        s = s.mid(q - 1);
    s = nocase::trimmed(s);
    s = nocase::trimmed(QStringView(s).mid(1));

    // A tag closed the XHTML way ("... />") ends at its slash as well.
    if (s.endsWith(QStringLiteral("/>")))
        s = nocase::trimmed(QStringView(s).chopped(2)) + u'>';

    const qsizetype c = pos(QStringLiteral("CONTENT"), s);
    if (c == 1)
        throw EInvalidMetaTag(EInvalidMetaTag::notValidMetaTag());
    QString name = c > 0 ? nocase::trimmed(QStringView(s).left(c - 1)) : QString();

    const qsizetype e = s.indexOf(u'=') + 1;
    const qsizetype count = s.size() - lastCharUnits(s) - e;
    QString content = count > 0 ? nocase::trimmed(QStringView(s).sliced(e, count)) : QString();

    // The first and the last character go, quotes or not.
    auto unquote = [](const QString &v) {
        const QStringView rest = QStringView(v).mid(v.isEmpty() ? 0 : firstCharUnits(v));
        return rest.size() <= lastCharUnits(rest) ? QString() : nocase::trimmed(rest.chopped(lastCharUnits(rest)));
    };
    return {unquote(name), unquote(content)};
}

QString PageHeadReader::closingText(Result result)
{
    return result == Result::Read ? QStringLiteral("Files Read Successfully") : QStringLiteral("Reading Failed");
}

PageHeadReader::Result PageHeadReader::read(const QString &pageUrl, const QString &pageCopyPath)
{
    PageCopy page;
    return run(pageUrl, [&] { return page.load(pageCopyPath) ? &page : nullptr; });
}

PageHeadReader::Result PageHeadReader::read(const QString &pageUrl, PageCopy &page)
{
    return run(pageUrl, [&] { return page.isLoaded() ? &page : nullptr; });
}

PageHeadReader::Result PageHeadReader::readText(const QString &pageUrl, const QString &pageText)
{
    PageCopy page;
    return run(pageUrl, [&] {
        page.setText(pageText);
        return &page;
    });
}

PageHeadReader::Result PageHeadReader::run(const QString &pageUrl, const std::function<PageCopy *()> &load)
{
    m_url = pageUrl;
    m_failure.clear();
    m_buffer.clear();
    if (pageUrl.isEmpty() || pageUrl[0].unicode() < 32) {
        m_failure = QStringLiteral("No File Selected.");
        messages().error(m_failure);
        return Result::NoFile;
    }

    m_host.setStatus(0, QStringLiteral("Working"));
    m_host.setWaitCursor(true);
    m_host.setStatus(2, QStringLiteral("Loading Page Description And Keywords from ") + pageUrl);
    m_host.letMessagesThrough();

    Result result = Result::Read;
    auto closing = [&] {
        m_host.setStatus(0, QStringLiteral("Ready"));
        m_host.setWaitCursor(false);
        m_host.setStatus(2, closingText(result));
        m_host.letMessagesThrough();
    };
    try {
        m_buffer.clear();
        m_host.setStatus(2, QStringLiteral("Loading file ") + pageUrl);
        PageCopy *page = load();
        if (!page) {
            result = Result::NotLoaded;
            m_failure = QStringLiteral("Could not Load File, Error 101!");
            m_host.setWaitCursor(false);
            messages().plain(m_failure);
            closing();
            return result;
        }
        // The head cut looks no further than the first "<BODY": the page hands over its text up
        // to there, and the cut finds that tag at the end of it.
        m_buffer.loadPlainText(page->takeHead());

        HeadFormatter formatter(m_buffer, pageUrl, m_host);
        formatter.extractHeadSection();
        m_host.setStatus(2, QStringLiteral("Processing CRLF..."));
        formatter.SetCRLFLineBreaks();
        m_host.setStatus(2, QStringLiteral("Processing Setup meta lines..."));
        ReadTitleLine(formatter);
        formatter.SetUpMetaLines();
        m_host.setStatus(2, QStringLiteral("Building Tag List..."));
        m_host.letMessagesThrough();
        BuildTagList();
        m_host.setStatus(2, QStringLiteral("Reading Tags..."));
        m_host.letMessagesThrough();
        ReadTags();
    } catch (const EInvalidHTMLFile &e) {
        result = Result::Invalid;
        m_failure = e.message();
    } catch (const EInvalidMetaTag &e) {
        result = Result::Invalid;
        m_failure = e.message();
    } catch (...) {
        result = Result::Invalid;
        closing();
        throw;
    }
    if (result != Result::Read) {
        // The box comes first and the closing status once it is closed; no hourglass over the box.
        m_host.setWaitCursor(false);
        messages().plain(m_failure);
    }
    closing();
    return result;
}

void PageHeadReader::ReadTitleLine(HeadFormatter &formatter)
{
    const qsizetype h = m_buffer.find(QStringLiteral("<HEAD>"));
    if (h == -1)
        return;
    qsizetype e = m_buffer.find(QStringLiteral("</HEAD>"), h);
    if (e == -1)
        return;
    formatter.FormatTitleLine(h, e);
    const qsizetype t = m_buffer.find(QStringLiteral("<title>"), h, e + 1);
    if (t == -1)
        return;
    const qsizetype c = m_buffer.find(QStringLiteral("</title>"), t + 7, e + 1);
    if (c == -1)
        return;
    m_host.setTitleBox(m_buffer.text().mid(t + 7, c - t - 7));
}

void PageHeadReader::BuildTagList()
{
    HeadTagList.clear();
    HeadTagList.append(QStringLiteral("description="));
    m_host.setStatus(2, QStringLiteral("Loading Description ") + m_url);
    m_host.letMessagesThrough();
    HeadTagList.append(QStringLiteral("keywords="));
    m_host.setStatus(2, QStringLiteral("Loading Keywords ") + m_url);
    m_host.letMessagesThrough();
}

void PageHeadReader::ReadTags()
{
    const int start = m_buffer.lineIndex(QStringLiteral("<HEAD>")) + 2;
    const int end = m_buffer.lineIndex(QStringLiteral("</HEAD>"));
    if (end <= start)
        return;
    for (int item = 0; item < HeadTagList.size(); ++item) {
        const QString name = HeadTagList[item].section(u'=', 0, 0);
        const QString key = u'"' + name + u'"';
        for (int i = start; i < end; ++i) {
            const QString line = m_buffer.line(i);
            if (!nocase::contains(line, key))
                continue;
            if (!nocase::contains(line, u"<META"))
                break;
            MetaTagFields fields;
            try {
                fields = ParseMetaTag(line);
            } catch (const EInvalidMetaTag &) {
                continue;
            }
            // A line counts only for the box whose own name it carries.
            if (nocase::equal(fields.name, name)) {
                if (item == 0)
                    m_host.setDescriptionBox(fields.content);
                else
                    m_host.setKeywordsBox(fields.content);
            }
            break;
        }
    }
}
