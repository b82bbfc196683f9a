// The meta tag analysis report: key word repetition and length, key words in the description and
// description length, and key word counts in the first part of the body text.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace MetaTagAnalysis {

// Splits text by the comma-text rules of a string list: blanks and commas separate tokens, a
// token in double quotes may hold both ("" inside stands for one quote). The text ends at its
// first NUL character.
QStringList commaTextTokens(const QString &text);

struct TallyEntry
{
    QString word; // as first written
    int count = 0;
};
// One entry per distinct key word (without regard to case), in order of first appearance.
QList<TallyEntry> tally(const QStringList &tokens);

// Lengths are stated in characters: a pair of UTF-16 surrogates is one character (a lone
// surrogate counts as one as well).
qsizetype characterCount(QStringView text);
// Where the first `characters` characters of text from `from` end, never inside a surrogate
// pair; stops at `to`. The number of characters passed goes to *counted.
qsizetype advanceCharacters(QStringView text, qsizetype from, qsizetype to, qsizetype characters, qsizetype *counted);

constexpr int RepetitionLimit = 6;
constexpr int BodyTextLimit = 5000;

QString separator();
// Line 1 and the empty line after it.
QStringList header(const QString &fullVersionUrl);
// Checks 1 and 2 (up to and including the empty line after the description length block).
// Fills the tally that check 3 counts.
QStringList keywordChecks(const QString &keywords, const QString &description, QList<TallyEntry> &tallyOut);
// In place of checks 1 to 3 when the head of the page could not be read.
QStringList headNotRead(const QString &reason);

// What check 3 reads of a page: the text right after its first "<body", with line breaks as the
// work buffer holds the page, as far as the range and the character after it can reach.
struct BodyText
{
    bool found = false;  // the page has a "<body"
    QChar before;        // the character before the text: the last one of "<body"
    QString text;        // BodyShareUnits units of it, or all there is up to the end of the page
};
// BodyTextLimit characters take two units at most; then "</body>" and the character after the range.
constexpr qsizetype BodyShareUnits = 2 * BodyTextLimit + 16;
// The body part of page text as the work buffer holds it (lines joined by CR LF).
BodyText bodyTextOf(QStringView pageText);

struct BodyRange
{
    qsizetype length = 0; // N: characters (not UTF-16 units) searched before any blanks were inserted
    QString prepared;     // the range with "=" blanked and blanks around the tags
    QChar before, after;  // the characters just outside the range, or NUL at an end of the text
};
BodyRange bodyRange(const BodyText &body);
BodyRange bodyRange(const QString &pageText);
// Occurrences of each key word as a whole word in the prepared range, in tally order (-1: skipped).
QList<int> bodyCounts(const BodyRange &range, const QList<TallyEntry> &tally);
// Check 3 on the body part of a page, or on the page text as the work buffer holds it.
QStringList bodyCheck(const BodyText &body, const QList<TallyEntry> &tally);
QStringList bodyCheck(const QString &pageText, const QList<TallyEntry> &tally);
// The two empty lines and the information lines that close every report.
QStringList closing();

bool isWordChar(QChar c);

} // namespace MetaTagAnalysis
