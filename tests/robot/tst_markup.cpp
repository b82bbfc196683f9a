/*
 * Checks the start-tag scanner by feeding it bytes and turning each begin-element event into text
 * that can be compared. Collector connects the scanner's OnBeginElement to a string list, and
 * scanWhole feeds one array at once to get the reference result. startTags replays every table row
 * three ways: whole, split in two at each position, and one byte at a time, so a result can never
 * depend on where chunks break. The other slots cover the separate empty-element event, reset
 * dropping half-read input, the MaxTagBytes bound on a buffered tag, and a handler that throws.
 */
#include "markup.h"

#include <QtTest>
#include <stdexcept>

namespace {

// The tags a scanner reports, as "name(attr=value,...)" joined with " | ".
struct Collector
{
    MarkupScanner scanner;
    QStringList tags;
    Collector()
    {
        // Each begin event becomes "name(a=v,...)". An attribute without a value shows as "name="
        // because its value() is empty: "<input checked name=q>" becomes "input(checked=,name=q)".
        scanner.OnBeginElement = [this](const MarkupTag &tag) {
            QStringList attributes;
            for (const MarkupAttribute &a : tag.attributes)
                attributes << a.name + '=' + a.value();
            tags << tag.name + '(' + attributes.join(',') + ')';
        };
    }
    // With no tags reported the list is empty and the join gives an empty string, which is what
    // the "empty input" row expects.
    QString result() const { return tags.join(" | "); }
};

// One feed of the whole input; startTags checks that split and byte-by-byte feeding give exactly
// this result.
QString scanWhole(const QByteArray &input)
{
    Collector c;
    c.scanner.feed(input);
    return c.result();
}

} // namespace

class TestMarkup : public QObject
{
    Q_OBJECT
private slots:
    void startTags_data();
    void startTags();
    void emptyElementsHaveTheirOwnEvent();
    void resetDropsPartialInput();
    void hugeTagIsDroppedWithBoundedMemory_data();
    void hugeTagIsDroppedWithBoundedMemory();
    void handlerErrorLeavesTheScannerUsable();
};

void TestMarkup::startTags_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");
    // Element and attribute names keep the case they are written in; the scanner does not lower
    // them.
    QTest::newRow("quoted values, case as written") << QByteArray("<a href=\"x.html\"><A HREF='y'>") << "a(href=x.html) | A(HREF=y)";
    QTest::newRow("text around tags") << QByteArray("<html><body>hello <b>world</b></body></html>") << "html() | body() | b()";
    QTest::newRow("duplicates kept in order") << QByteArray("<a href=1 href=\"2\" HREF='3' Href>") << "a(href=1,href=2,HREF=3,Href=)";
    QTest::newRow("attribute without value") << QByteArray("<input checked name=q>") << "input(checked=,name=q)";
    QTest::newRow("entities stay") << QByteArray("<a href=\"p.asp?a=1&amp;b=2\" title=&lt;>") << "a(href=p.asp?a=1&amp;b=2,title=&lt;)";
    QTest::newRow("> inside quotes") << QByteArray("<a title=\"a>b\" alt='c>d' href=x>") << "a(title=a>b,alt=c>d,href=x)";
    QTest::newRow("quote inside other quotes") << QByteArray("<a title=\"it's\" alt='say \"hi\"'>") << "a(title=it's,alt=say \"hi\")";
    QTest::newRow("line breaks and blanks in a tag") << QByteArray("<a\r\nhref\n=\t\"x\"\n>") << "a(href=x)";
    QTest::newRow("attributes without blank between") << QByteArray("<a href=\"x\"title=\"t\">") << "a(href=x,title=t)";
    QTest::newRow("slash in unquoted value") << QByteArray("<a href=/dir/>") << "a(href=/dir/)";
    // Tags closed by "/>" go to OnEmptyElement instead, so only "<p/ >" is reported here, because
    // its slash is not directly before the ">".
    QTest::newRow("self-closing not reported") << QByteArray("<a href=\"x\"/><br/><img src=y /><p/ >") << "p()";
    QTest::newRow("stray slash between attributes") << QByteArray("<a / href=x>") << "a(href=x)";
    // "<!-->" and "<!--->" close at once, so the "<a href=z>" and "<i>" after them are tags again.
    QTest::newRow("comments") << QByteArray("<!-- <a href=x> --><a href=y><!--><a href=z><!---><i><!----><u>")
                              << "a(href=y) | a(href=z) | i() | u()";
    // Neither "--" nor "--- >" ends the comment; only the "-->" after "<a href=no>" does.
    QTest::newRow("dashes inside a comment") << QByteArray("<!-- a -- b --- ><a href=no> --><p>") << "p()";
    QTest::newRow("unterminated comment") << QByteArray("<b><!-- <a href=x>") << "b()";
    QTest::newRow("declarations, instructions, end tags")
        << QByteArray("<!DOCTYPE html><?xml version=\"1.0\"?></a><p class=c></ p><![CDATA[x]]><i>") << "p(class=c) | i()";
    // A "<" not followed by a name is text, so "a < b", "1<2" and "<>" give nothing and "<<a"
    // still reports "a".
    QTest::newRow("stray <") << QByteArray("a < b <<a href=x> 1<2 <>") << "a(href=x)";
    QTest::newRow("unterminated tag at the end") << QByteArray("<a href=x><a href=\"y") << "a(href=x)";
    // An open quote runs past ">" and "<b>" until the next matching quote, so both become part of
    // the href value.
    QTest::newRow("unterminated quote swallows the rest") << QByteArray("<a href=\"y><b>\"><i>") << "a(href=y><b>) | i()";
    QTest::newRow("UTF-8 value") << QByteArray("<a title=\"caf\xc3\xa9\">") << QString::fromUtf8("a(title=caf\xc3\xa9)");
    QTest::newRow("Windows-1252 value") << QByteArray("<a title=\"caf\xe9 \x93q\x94\">")
                                         << QString::fromUtf8("a(title=caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d)");
    // The attribute count goes up, down and up again between tags, which checks that each tag
    // starts with an empty attribute list.
    QTest::newRow("tags of more, fewer and more attributes in turn")
        << QByteArray("<a x=1 y=\"2\" z=3><b q><c r='4' s><d><e t=5 u=6>") << "a(x=1,y=2,z=3) | b(q=) | c(r=4,s=) | d() | e(t=5,u=6)";
    // UTF-8 and single-byte text mix in one tag here; each name and value is decoded on its own,
    // so one part cannot change how another part is read.
    QTest::newRow("names beyond ASCII, each name and value decoded on its own")
        << QByteArray("<l\xc3\xa9 n\xe9=\"\xc3\xa9\" \xc3\xa9=v>")
        << QString::fromUtf8("l\xc3\xa9(n\xc3\xa9=\xc3\xa9,\xc3\xa9=v)");
    // No bytes at all give no events and an empty result.
    QTest::newRow("empty input") << QByteArray() << QString();
    // Comments end at "-->" or "--!>".
    QTest::newRow("comment ended by --!>") << QByteArray("<a href=x><!-- old comment --!><a href=y>") << "a(href=x) | a(href=y)";
    QTest::newRow("--!> right after the opener") << QByteArray("<!----!><i>") << "i()";
    // "--!" followed by anything other than ">" does not close the comment, so "<b>" and "<u>"
    // stay hidden.
    QTest::newRow("--! without > goes on") << QByteArray("<!-- a --!x <b> --!-<u> --!--><p>") << "p()";
    // The text of script, style, title and textarea runs to the element's own end tag: what
    // looks like a tag or a comment in it is text.
    QTest::newRow("comment opener in a script")
        << QByteArray("<script>document.write(\"<!--\");</script><a href=y>") << "script() | a(href=y)";
    QTest::newRow("comment opener in the title") << QByteArray("<title>Tips <!-- new</title><a href=y>") << "title() | a(href=y)";
    QTest::newRow("tags in raw text")
        << QByteArray("<textarea rows=2><a href=in></textarea><STYLE><b></style><Title><i></tItLe><script><a href=in></script><u>")
        << "textarea(rows=2) | STYLE() | Title() | script() | u()";
    // The end tag is matched without regard to case and must be followed by whitespace, "/" or ">"
    // to close the raw text.
    QTest::newRow("end tag in any case, then blank, / or >")
        << QByteArray("<script>x</SCRIPT\n><a><style></Style/><b><title></title x=\"></title>\"><i><textarea></textarea\f><u>")
        << "script() | a() | style() | b() | title() | i() | textarea() | u()";
    // Shorter or longer names, a blank after "</", and "</textarea" followed straight by "<" do
    // not close the textarea.
    QTest::newRow("end tags that are not the element's")
        << QByteArray("<textarea></texta></textareas></title></ textarea></textarea<a href=in>x</textarea><u>") << "textarea() | u()";
    QTest::newRow("end tag in a script string ends it") << QByteArray("<script>s = \"</script>\"; <a href=y>") << "script() | a(href=y)";
    QTest::newRow("script that never ends") << QByteArray("<script><a href=in>") << "script()";
    // A raw-text element closed with "/>" still switches to raw text, so "<a href=in>" is hidden
    // until "</script>".
    QTest::newRow("self-closed raw element still opens") << QByteArray("<script src=s.js /><a href=in></script><u>") << "u()";
    QTest::newRow("names that only begin as raw elements") << QByteArray("<scripts><titlex><a href=y>") << "scripts() | titlex() | a(href=y)";
    // "<script>" inside a comment or inside an attribute value does not start raw text.
    QTest::newRow("raw element inside a comment or a tag is none")
        << QByteArray("<!-- <script> --><a title=\"<title>\" href=y><i>") << "a(title=<title>,href=y) | i()";
    // A script's "<!--" hides a "<script>" that follows in it, and that one's end tag with it.
    QTest::newRow("escaped script") << QByteArray("<script><!-- x --><a href=in></script><u>") << "script() | u()";
    QTest::newRow("script inside an escaped script")
        << QByteArray("<script><!--<script><a href=in></script><a href=in>--></script><u>") << "script() | u()";
    QTest::newRow("end tag inside an escaped script ends it")
        << QByteArray("<script><!-- document.write(\"</script>\") --><a href=y>") << "script() | a(href=y)";
    QTest::newRow("double escape names and ends")
        << QByteArray("<script><!--<scripts></script><u><script><!--<SCRIPT/>-</scriptx>-<--></scrip></script\t--></script><i>")
        << "script() | u() | script() | i()";
}


// Every row gives the same tags whole, split in two at every position, and byte by byte.
void TestMarkup::startTags()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QCOMPARE(scanWhole(input), expected);
    // The split runs from 0 through input.size() inclusive, so the first and last passes also feed
    // an empty view, and the scanner must accept that.
    for (int split = 0; split <= input.size(); ++split) {
        Collector c;
        // The first feed may stop inside a name, a quote or a comment; the scanner has to carry
        // that state into the second feed.
        c.scanner.feed(QByteArrayView(input).first(split));
        c.scanner.feed(QByteArrayView(input).sliced(split));
        if (c.result() != expected)
            QFAIL(qPrintable(QStringLiteral("split at %1 gave \"%2\"").arg(split).arg(c.result())));
    }
    Collector bytes;
    // One byte per feed is the hardest case for the carried state, because every boundary falls
    // between two bytes.
    for (char ch : input)
        bytes.scanner.feed(QByteArrayView(&ch, 1));
    QCOMPARE(bytes.result(), expected);
}

// "<a href=x/>" is a begin element whose unquoted value keeps the slash; "</p/>" is an end tag and
// gives neither event.
void TestMarkup::emptyElementsHaveTheirOwnEvent()
{
    Collector c;
    QStringList empty;
    c.scanner.OnEmptyElement = [&](const MarkupTag &tag) { empty << tag.name + '(' + tag.values(u"href").join(',') + ')'; };
    c.scanner.feed("<base href=\"d/\" /><a href=x/><a href='y'/><br/></p/>");
    QCOMPARE(c.result(), QString("a(href=x/)"));
    QCOMPARE(empty, (QStringList{"base(d/)", "a(y)", "br()"}));
}

// Each reset comes in the middle of a tag, a comment or raw text, and the next feed must start
// fresh. For example, ">text<s>" after the reset of "<u" reports s(), not u().
void TestMarkup::resetDropsPartialInput()
{
    Collector c;
    c.scanner.feed("<a href=\"half");
    c.scanner.reset();
    c.scanner.feed("<b id=1>");
    c.scanner.feed("<!-- open comment ");
    c.scanner.reset();
    c.scanner.feed("<i>");
    c.scanner.feed("<u");
    c.scanner.reset();
    c.scanner.feed(">text<s>");
    // The reset ends the title's raw text while "</title" is still incomplete, so the "<p>" after
    // it is a tag again.
    c.scanner.feed("<title><!-- </title");
    c.scanner.reset();
    c.scanner.feed("<p>");
    QCOMPARE(c.result(), QString("b(id=1) | i() | s() | title() | p()"));
    // Nothing may stay buffered after the final complete tag.
    QCOMPARE(c.scanner.pendingBytes(), 0);
}

void TestMarkup::hugeTagIsDroppedWithBoundedMemory_data()
{
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QByteArray>("close");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<bool>("reported");
    // Each row feeds "<p>", then open, then length filler bytes, then close, then "<b>". p() and
    // b() must always come through, and the long tag only when reported is true.
    const qsizetype limit = MarkupScanner::MaxTagBytes;
    QTest::newRow("quoted, over the limit") << QByteArray("<a href=\"") << QByteArray("\">") << limit + 10 << false;
    QTest::newRow("unquoted, over the limit") << QByteArray("<a href=") << QByteArray(">") << limit + 10 << false;
    QTest::newRow("long name, over the limit") << QByteArray("<a") << QByteArray(" href=x>") << limit + 10 << false;
    QTest::newRow("quoted, under the limit") << QByteArray("<a href=\"") << QByteArray("\">") << limit - 100 << true;
    // A comment's body is not buffered, so three times the limit must still leave held within the
    // bound.
    QTest::newRow("comment, any length") << QByteArray("<!--") << QByteArray("-->") << 3 * limit << false;
    // The script tag is dropped for its size, but the scanner still enters raw text, so "<a
    // href=in>" stays hidden until "</script>".
    QTest::newRow("script, over the limit, still opens its text")
        << QByteArray("<script title=\"") << QByteArray("\"><a href=in></script>") << limit + 10 << false;
}

void TestMarkup::hugeTagIsDroppedWithBoundedMemory()
{
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, close);
    QFETCH(qsizetype, length);
    QFETCH(bool, reported);
    Collector c;
    // held keeps the largest pendingBytes seen after any piece, so a buffer that grew and then
    // shrank is still caught.
    qsizetype held = 0;
    c.scanner.feed("<p>");
    c.scanner.feed(open);
    const QByteArray piece(64 * 1024, 'x');
    for (qsizetype sent = 0; sent < length; sent += piece.size()) {
        // The last piece is cut to what remains, so exactly length filler bytes are sent.
        c.scanner.feed(QByteArrayView(piece).first(qMin(piece.size(), length - sent)));
        held = qMax(held, c.scanner.pendingBytes());
    }
    c.scanner.feed(close);
    c.scanner.feed("<b>");
    QVERIFY2(held <= MarkupScanner::MaxTagBytes, qPrintable(QString::number(held)));
    QCOMPARE(c.tags.size(), reported ? 3 : 2);
    QCOMPARE(c.tags.first(), QString("p()"));
    QCOMPARE(c.tags.last(), QString("b()"));
    if (reported)
        QCOMPARE(c.tags[1].size(), qsizetype(QString("a(href=)").size() + length));
}

void TestMarkup::handlerErrorLeavesTheScannerUsable()
{
    Collector c;
    // record is the Collector's own handler, so tags reached before the throw still reach c.tags.
    auto record = c.scanner.OnBeginElement;
    c.scanner.OnBeginElement = [&](const MarkupTag &tag) {
        record(tag);
        if (tag.name == "stop")
            throw std::runtime_error("handler failed");
    };
    // The exception escapes feed, and the rest of that buffer ("<lost>") is never reported.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, c.scanner.feed("<a><stop><lost>"));
    // After the throw the scanner must take new input as if it started clean.
    c.scanner.feed("<b>");
    QCOMPARE(c.result(), QString("a() | stop() | b()"));
}

// main runs this suite first and deletes it afterwards.
QObject *newMarkupTests() { return new TestMarkup; }

#include "tst_markup.moc"
