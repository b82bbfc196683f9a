// The meta tag analysis report: key word tallies, lengths and counts in the body text.
#include "metaanalysis.h"
#include "workbuffer.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace MetaTagAnalysis {

namespace {
bool isSkippedBlank(char16_t c) { return c >= 1 && c <= 32; }

// Only the letters a to z become capitals, as the repetition count compares them.
QString asciiUpper(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(char16_t(c.unicode() - 32));
    return out;
}

QString lengthLine(qsizetype value) { return QStringLiteral(" You are using: ") + QString::number(value) + QStringLiteral(" Characters"); }
} // namespace

// Walks from unit index from toward to, stepping two units over a high surrogate followed by its
// low surrogate and one unit otherwise, and stops after the given number of characters. Returns
// the unit index reached and stores the characters stepped in counted. A lone surrogate, or a high
// one whose partner lies at or past to, counts as one character. Example: "a😀b" (4 units), from 0,
// to 4, characters 2 steps 1 then 2 units and returns 3 with counted 2.
qsizetype advanceCharacters(QStringView text, qsizetype from, qsizetype to, qsizetype characters, qsizetype *counted)
{
    to = std::min(to, text.size());
    qsizetype i = from, n = 0;
    for (; i < to && n < characters; ++n)
        i += (text[i].isHighSurrogate() && i + 1 < to && text[i + 1].isLowSurrogate()) ? 2 : 1;
    if (counted)
        *counted = n;
    return i;
}

// The unit count is never below the character count, so the walk always runs to the end of the
// text.
qsizetype characterCount(QStringView text)
{
    qsizetype n = 0;
    advanceCharacters(text, 0, text.size(), text.size(), &n);
    return n;
}

// Tokens are separated by commas, by characters 1 to 32, or by both; text from the first NUL on is
// ignored. Example: a b, "c ""d""" gives "a", "b" and c "d". Two commas in a row give an empty
// token: "a,,b" gives "a", "" and "b".
QStringList commaTextTokens(const QString &text)
{
    QStringView s(text);
    if (const qsizetype nul = s.indexOf(QChar(0)); nul >= 0)
        s = s.left(nul);
    QStringList tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto skip = [&] {
        while (i < n && isSkippedBlank(s[i].unicode()))
            ++i;
    };
    skip();
    while (i < n) {
        QString token;
        // A quoted token ends at a quote not doubled; an unclosed quote takes the rest of the
        // text. Text right after the closing quote starts a new token, so "a"b gives "a" and "b".
        if (s[i] == u'"') {
            ++i;
            while (i < n) {
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') {
                        token += u'"';
                        i += 2;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    token += s[i++];
                }
            }
        } else {
            const qsizetype start = i;
            // An unquoted token stops at any character up to 32, including CR and LF, or at a
            // comma; at a comma it stops at once and the token is empty.
            while (i < n && s[i].unicode() > 32 && s[i] != u',')
                ++i;
            token = s.sliced(start, i - start).toString();
        }
        tokens.append(token);
        skip();
        if (i < n && s[i] == u',') {
            ++i;
            skip();
        }
    }
    return tokens;
}

// Entries follow the order in which each folded spelling first appears and keep that first
// spelling. The count is the number of tokens whose a-to-z capitalised form equals that first
// spelling's. Example: "Web", "web", "WEB" give one entry "Web" with count 3.
QList<TallyEntry> tally(const QStringList &tokens)
{
    QHash<QString, int> upperCounts;
    for (const QString &t : tokens)
        ++upperCounts[asciiUpper(t)];
    QList<TallyEntry> entries;
    QHash<QString, int> seen;
    for (const QString &t : tokens) {
        const QString key = nocase::folded(t);
        if (seen.contains(key))
            continue;
        seen.insert(key, int(entries.size()));
        // Every token written like this one (but for the case of a to z) comes at or after it,
        // since an earlier one would have been the first of this key word.
        entries.append({t, upperCounts.value(asciiUpper(t))});
    }
    return entries;
}

QString separator() { return QStringLiteral(" ") + QString(84, u'-'); }

QStringList header(const QString &fullVersionUrl)
{
    return {QStringLiteral("for the Full Version of this product visit ") + fullVersionUrl, QString()};
}

QStringList keywordChecks(const QString &keywords, const QString &description, QList<TallyEntry> &tallyOut)
{
    QStringList out;
    out << QStringLiteral("1) Key Word Repetition (Spamming) and Usage Check") << separator()
        << QStringLiteral(" Checks for key word repetition in keywords meta tag. This check")
        << QStringLiteral(" is important because it prevents you from disqualifying your page")
        << QStringLiteral(" from search engines because of suspected spamming. Most Engines will")
        << QStringLiteral(" look at repetition of words more than six (6) times as a tactic of ")
        << QStringLiteral(" increasing relevancy on a topic that you would not score high on")
        << QStringLiteral(" normally. Basically cheating!") << QStringLiteral(" ") << QStringLiteral(" ")
        << QStringLiteral(" If you fail this check your page may be rejected from the")
        << QStringLiteral(" engine or the tag may be disqualified. In Short, it will adversely ")
        << QStringLiteral(" affect your search engine findability! ") << QString() << QString();

    // Lengths are counted in characters, not UTF-16 units: 500 through 1000 characters pass, and
    // 499 or 1001 get the warning.
    const qsizetype l = characterCount(keywords);
    out << (l < 500 || l > 1000 ? QStringLiteral(" REPORT: Warning, You are not using the Key words tag effectively")
                                : QStringLiteral(" REPORT: You are using the Key words tag effectively"))
        << lengthLine(l) << QStringLiteral(" You can use up to 1000 Characters") << QString() << QString() << QString();

    tallyOut = tally(commaTextTokens(keywords));
    bool warned = false;
    for (const TallyEntry &e : tallyOut) {
        // Only a count strictly above the limit warns, with one warning per tally entry; the pass
        // line appears only when no entry warned.
        if (e.count > RepetitionLimit) {
            out << QString()
                << QStringLiteral("WARNING! Keyword ") + e.word + QStringLiteral(" is repeated ") + QString::number(e.count)
                       + QStringLiteral(" times throughout keywords. Keywords Tag will be disqualified!")
                << QString();
            warned = true;
        }
    }
    if (!warned)
        out << QString() << QStringLiteral(" INFO: The Key Words Passed The Repetition Check!") << QString() << QString()
            << QString();

    out << QStringLiteral("2) Check for the usage of Key words in the description meta tag and description usage")
        << separator() << QStringLiteral(" Checks for key word usage in the description meta tag. This is a common ")
        << QStringLiteral(" method used to determine if your page is actually about the information ")
        << QStringLiteral(" contained in your key words. This check should pass or you need to change ")
        << QStringLiteral(" the description meta tag to include keywords!") << QString() << QString();

    // The keywords-in-description line is written only when there are key words and the
    // description has tokens; otherwise neither the pass nor the warning line appears. Tokens
    // match whole by folded form, so a key word "web" matches a description token "web," but not
    // "web." or "website".
    if (!tallyOut.isEmpty()) {
        const QStringList descTokens = commaTextTokens(description);
        if (!descTokens.isEmpty()) {
            QHash<QString, bool> present;
            for (const QString &t : descTokens)
                present.insert(nocase::folded(t), true);
            const bool found = std::any_of(tallyOut.cbegin(), tallyOut.cend(),
                                           [&](const TallyEntry &e) { return present.contains(nocase::folded(e.word)); });
            out << (found ? QStringLiteral(" Description Tag Passes: Keywords found in page description.")
                          : QStringLiteral(" WARNING! Keywords not found in page description."));
        }
    }

    // 150 through 200 characters pass; the length line is written whatever the result.
    const qsizetype d = characterCount(description);
    out << (d < 150 || d > 200 ? QStringLiteral(" REPORT: Warning, You are not using the Description tag effectively")
                               : QStringLiteral(" REPORT: You are using the Description tag effectively"))
        << lengthLine(d) << QStringLiteral(" You can use up to 200 Characters") << QString();
    return out;
}

QStringList headNotRead(const QString &reason)
{
    QStringList out;
    out << QStringLiteral("ERROR: The head of the page could not be read, so its key words and description were not checked.");
    QString r = reason;
    // CR LF is replaced first so that it yields one line break and not two; lone CRs follow.
    // Example: "a\r\nb" gives the lines "a" and "b".
    r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    r.replace(u'\r', u'\n');
    for (const QString &part : r.split(u'\n'))
        out << part;
    out << QString();
    return out;
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The text starts right after the five units of the first "<body", found without regard to case.
// The tag's attributes and its ">" therefore belong to the body text, and before holds the last
// character of "<body". The text is limited to BodyShareUnits UTF-16 units.
BodyText bodyTextOf(QStringView pageText)
{
    BodyText b;
    const qsizetype body = nocase::indexOf(pageText, u"<body");
    if (body == -1)
        return b; // no body to search: the range is empty rather than the head taken for body text
    const qsizetype start = body + 5;
    const qsizetype n = std::min(pageText.size() - start, BodyShareUnits);
    b.found = true;
    b.before = pageText[start - 1];
    b.text = pageText.sliced(start, n).toString();
    return b;
}

BodyRange bodyRange(const BodyText &body)
{
    BodyRange r;
    if (!body.found)
        return r;
    const QStringView text(body.text);
    const qsizetype size = text.size();
    // The range ends at "</body>" or after BodyTextLimit characters, whichever comes first: a
    // "</body>" that starts past the limit is never looked for.
    qsizetype counted = 0;
    // limit is the unit index reached after BodyTextLimit characters. The bounded search still
    // finds a "</body>" that starts before that index.
    const qsizetype limit = advanceCharacters(text, 0, size, BodyTextLimit, &counted);
    const qsizetype close = nocase::indexOf(text, u"</body>", 0, std::min(size, limit + 7));
    // When "</body>" is found, the range ends where it starts, and counted is taken again up to
    // there. Example: a close at unit 40 with no surrogate pairs gives end 40 and length 40.
    const qsizetype end = close == -1 ? limit : advanceCharacters(text, 0, close, BodyTextLimit, &counted);
    r.length = counted;
    r.before = body.before;
    // NUL stands for the end of the text; it is not a word character, so a key word that ends the
    // range still counts.
    r.after = end < size ? text[end] : QChar(0);

    QString prepared;
    prepared.reserve(end * 2);
    // Each "<" gets a blank before it and each ">" a blank after it, and each "=" becomes a blank.
    // Tags and attribute values are thus kept apart from the words next to them: "<b>web</b>"
    // becomes " <b> web </b> ". Each character adds at most two, which the reservation covers.
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        if (c == u'<')
            prepared += u' ';
        prepared += (c == u'=') ? QChar(u' ') : c;
        if (c == u'>')
            prepared += u' ';
    }
    r.prepared = prepared;
    return r;
}

BodyRange bodyRange(const QString &pageText) { return bodyRange(bodyTextOf(pageText)); }

// An entry whose word is empty, one blank, CR, LF or CR LF gets -1, and bodyCheck leaves it out.
// Each other entry counts the places where its folded form occurs with no word character directly
// before or after it, judged on the unfolded prepared text.
QList<int> bodyCounts(const BodyRange &range, const QList<TallyEntry> &tallyIn)
{
    QList<int> counts(tallyIn.size(), 0);
    struct Word
    {
        QString folded;
        int index;
    };
    std::vector<Word> words;
    for (int i = 0; i < tallyIn.size(); ++i) {
        const QString &w = tallyIn[i].word;
        if (w.isEmpty() || w == u" " || w == u"\r" || w == u"\n" || w == u"\r\n") {
            counts[i] = -1;
            continue;
        }
        words.push_back({nocase::folded(w), i});
    }
    if (words.empty())
        return counts;
    std::sort(words.begin(), words.end(), [](const Word &a, const Word &b) { return a.folded < b.folded; });

    // Every start position is tried once against all key words at the same time: the sorted
    // words that share the text's prefix narrow down character by character, so the cost per
    // position is the length of the longest key word prefix found there.
    const QString &text = range.prepared;
    const QString f = nocase::folded(text);
    const qsizetype n = f.size();
    const qsizetype wordCount = qsizetype(words.size());
    for (qsizetype p = 0; p < n; ++p) {
        const QChar prev = p > 0 ? text[p - 1] : range.before;
        if (isWordChar(prev))
            continue;
        qsizetype lo = 0, hi = wordCount;
        for (qsizetype d = 0; p + d < n && lo < hi; ++d) {
            // In sorted order a word that is a prefix of others comes first among them. So only
            // words[lo] can have ended at depth d, and it is dropped because it cannot match
            // further characters.
            if (words[lo].folded.size() == d)
                ++lo;
            const QChar c = f[p + d];
            auto charAt = [d](const Word &w) { return w.folded[d]; };
            auto first = std::lower_bound(words.begin() + lo, words.begin() + hi, c,
                                          [&](const Word &w, QChar v) { return charAt(w) < v; });
            auto last = std::upper_bound(first, words.begin() + hi, c,
                                         [&](QChar v, const Word &w) { return v < charAt(w); });
            lo = first - words.begin();
            hi = last - words.begin();
            // After narrowing, a words[lo] of length d+1 has matched completely. Example with
            // "web" and "webs" on " webs ": at d 2, "web" is followed by "s" and is not counted.
            // At d 3, "web" is dropped and "webs" is followed by a blank and is counted.
            if (lo < hi && words[lo].folded.size() == d + 1) {
                const QChar next = p + d + 1 < n ? text[p + d + 1] : range.after;
                if (!isWordChar(next))
                    ++counts[words[lo].index];
            }
        }
    }
    return counts;
}

QStringList bodyCheck(const QString &pageText, const QList<TallyEntry> &tallyIn)
{
    return bodyCheck(bodyTextOf(pageText), tallyIn);
}

QStringList bodyCheck(const BodyText &body, const QList<TallyEntry> &tallyIn)
{
    const BodyRange range = bodyRange(body);
    QStringList out;
    out << QString() << QString() << QString() << QStringLiteral("3) Check Body Text for Key Word Usage & Counts")
        << separator()
        << QStringLiteral(" Checks for key word usage in the document. THIS IS THE MOST IMPORTANT CHECK  ")
        << QStringLiteral(" THAT YOU NEED TO PASS. If the search engine finds no reference in your document ")
        << QStringLiteral(" for your key words you will most likely score low in the search engines for ")
        << QStringLiteral(" your meta tag values! It is recommended that your target keywords are used at")
        << QStringLiteral(" least Five (5) times. Output will be formatted: Key word - Count") << QString()
        << QStringLiteral("* The next line tells you how deeply into the document Tesmark will search.")
        << QStringLiteral("- Checking the first ") + QString::number(range.length) + QStringLiteral(" characters of the body text.")
        << QString();
    // counts has one slot for each tally entry in the same order, so entry i's count is counts[i].
    const QList<int> counts = bodyCounts(range, tallyIn);
    for (int i = 0; i < tallyIn.size(); ++i)
        if (counts[i] >= 0)
            out << nocase::trimmed(tallyIn[i].word) + QStringLiteral(" - ") + QString::number(counts[i]) + u' ';
    return out;
}

QStringList closing()
{
    return {QString(), QString(), QStringLiteral("[Information]"), QString(),
            QStringLiteral("These checks were formulated based on the latest rules put forth by the search engines and good publishing standards."),
            QStringLiteral("These rules can change, please check back with Orlem on a monthly basis to see if there are updates!")};
}

} // namespace MetaTagAnalysis
