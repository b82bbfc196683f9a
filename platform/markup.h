// Start tags of an HTML page, read by an incremental scanner as the page arrives in pieces.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
#include <span>
#include <string>
#include <vector>

// One attribute of a start tag, as written: quotes removed, entities left alone. Its value is
// decoded only when asked for.
struct MarkupAttribute
{
    QString name;
    QByteArrayView rawValue; // the value's bytes, held by the scanner

    // The value decoded as UTF-8 when its bytes are valid UTF-8, as Windows-1252 otherwise.
    QString value() const;
};

// A complete start tag: the element name as written and its attributes in written order,
// duplicates kept. The scanner keeps the tag's storage for the next tag: a tag and its
// attributes are valid during the call that reports them; copy what is to be kept.
struct MarkupTag
{
    QString name;
    std::span<const MarkupAttribute> attributes;

    // The values of every attribute with this name, compared without regard to case.
    QStringList values(QStringView attributeName) const;
};

// An incremental start-tag scanner for pages that arrive in pieces. Each piece goes on from
// where the last one ended, so a tag split anywhere (even inside a quoted value or a UTF-8
// sequence) is reported once, whole, as soon as its ">" arrives.
//
// What is reported: start tags ("<name ...>") only. End tags, comments ("<!-- ... -->" or
// "--!>"), declarations ("<!DOCTYPE ...>", "<? ... ?>"), and tags that close themselves with a
// "/" right before the ">" are not (they go to OnEmptyElement). A "/" that ends an unquoted value
// belongs to the value, as browsers read it: <a href=/dir/> is a start tag whose href is
// "/dir/". A tag that never ends is not reported. A ">" inside a quoted value does not end the tag.
//
// The text of script, style, title and textarea is read as HTML reads it: it runs to the
// element's own end tag (its name in any case, then a blank, "/" or ">"), and what looks like a
// tag or a comment in it is text. In a script, "<!--" starts an escape in which a further
// "<script>" hides the next "</script>" too, up to the escape's "-->". Such an element opens
// its text also when written with "/>".
//
// Names are decoded when the tag is complete, values when asked for, each as UTF-8 when its bytes
// are valid UTF-8 and as Windows-1252 otherwise. Entity references stay as written.
//
// Cost: each byte is looked at once, and runs of name and value bytes are taken whole; the
// storage of one tag is kept for the next, so tags cost no allocation once it has grown. Memory
// is bounded by the tag being read. A tag whose text grows past MaxTagBytes is read to its end
// and dropped unreported.
class MarkupScanner
{
public:
    static constexpr qsizetype MaxTagBytes = 1024 * 1024;

    // Called for each complete start tag. An error it raises passes out of feed(); the scanner
    // then stands right after that tag and the rest of that piece is not read. It must not feed
    // the scanner itself: the tag it is given lives in the scanner's storage.
    std::function<void(const MarkupTag &)> OnBeginElement;
    // Called instead for a tag that closes itself ("<base href=x />"); such tags are not start
    // tags, and are only read where this is set.
    std::function<void(const MarkupTag &)> OnEmptyElement;

    void feed(QByteArrayView chunk);
    // Forgets all partial input (the storage stays for the next page).
    void reset();

    // Bytes of the tag being read that are held now (never more than MaxTagBytes plus a little).
    qsizetype pendingBytes() const;

private:
    enum class State {
        Text,
        TagOpen,            // after "<"
        EndTagOpen,         // after "</"
        TagName,
        BeforeAttrName,
        AttrName,
        AfterAttrName,
        BeforeAttrValue,
        AttrValueDoubleQuoted,
        AttrValueSingleQuoted,
        AttrValueUnquoted,
        AfterAttrValueQuoted,
        SelfClosing,        // after a "/" that may close the tag
        MarkupDeclaration,  // after "<!"
        MarkupDeclarationDash, // after "<!-"
        CommentStart,       // after "<!--"
        CommentStartDash,
        Comment,
        CommentEndDash,
        CommentEnd,
        BogusComment,       // "<!...>", "<?...>", "</ ...>": skipped to ">"
        CommentEndBang,     // after "--!"
        // The text of title, textarea and style, up to the element's end tag.
        RawText,
        RawLessThan,
        // The text of a script, with its escapes.
        ScriptData,
        ScriptLessThan,
        ScriptEscapeStart,      // after "<!"
        ScriptEscapeStartDash,  // after "<!-"
        ScriptEscaped,          // after "<!--"
        ScriptEscapedDash,
        ScriptEscapedDashDash,
        ScriptEscapedLessThan,
        ScriptDoubleEscaped,    // after "<script" in an escape
        ScriptDoubleEscapedDash,
        ScriptDoubleEscapedDashDash,
        ScriptDoubleEscapedLessThan,
        RawEndTagName,          // after "</" in raw text: matching the element's name
        ScriptDoubleEscapeName, // after "<" or "</" in an escape: matching "script"
    };

    // Where an attribute's bytes begin in m_bytes, and where its value begins (-1: no "=" yet);
    // they run to the next attribute.
    struct Span
    {
        qsizetype name = 0;
        qsizetype value = -1;
    };

    void startTag(bool endTag);
    void startAttribute();
    void startValue();
    bool keeping() const { return !m_dropped && !m_endTag; }
    // Counts n more bytes of the tag, and drops the tag once it has grown too large.
    void count(qsizetype n);
    // Takes the run of bytes from p that the current state keeps (a name or an unquoted value);
    // returns where the run stopped.
    const char *takeRun(const char *p, const char *end, unsigned char stops);
    // Takes n bytes from p into the tag.
    void take(const char *p, qsizetype n);
    // Starts matching a name in raw text (RawEndTagName or ScriptDoubleEscapeName); a name that
    // does not match goes on as text in unmatched, "script" in matched.
    void matchName(State state, State unmatched, State matched = State::Text);
    void drop();
    void emitTag(bool empty = false);

    State m_state = State::Text;
    // The name (lower case) of the raw text element whose start tag is being read, or empty;
    // and of the element whose text is being read, whose end tag ends it.
    QByteArrayView m_rawElement;
    QByteArrayView m_rawName;
    qsizetype m_matched = 0;       // bytes of a name matched so far (RawEndTagName, ScriptDoubleEscapeName)
    State m_unmatched = State::Text; // where a name that does not match goes on
    State m_doubleEscapeTo = State::Text; // where a matched "script" goes on (ScriptDoubleEscapeName)
    bool m_endTag = false;
    bool m_dropped = false; // the tag grew past MaxTagBytes: read on, keep nothing
    qsizetype m_tagBytes = 0;
    // The tag's name, then each attribute's name and value, one after another.
    std::string m_bytes;
    std::vector<Span> m_spans;
    qsizetype m_attributeCount = 0;
    // What is reported, kept between tags so that its strings keep their room.
    MarkupTag m_tag;
    std::vector<MarkupAttribute> m_reported;
};
