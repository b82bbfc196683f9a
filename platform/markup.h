// Start tags of an HTML page, read by an incremental scanner as the page arrives in pieces.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>

// One attribute of a start tag, as written: quotes removed, entities left alone.
struct MarkupAttribute
{
    QString name;
    QString value;
};

// A complete start tag: the element name as written and its attributes in written order,
// duplicates kept.
struct MarkupTag
{
    QString name;
    QList<MarkupAttribute> attributes;

    // The values of every attribute with this name, compared without regard to case.
    QStringList values(QStringView attributeName) const;
};

// An incremental start-tag scanner for pages that arrive in pieces. Each piece goes on from
// where the last one ended, so a tag split anywhere (even inside a quoted value or a UTF-8
// sequence) is reported once, whole, as soon as its ">" arrives.
//
// What is reported: start tags ("<name ...>") only. End tags, comments ("<!-- ... -->"),
// declarations ("<!DOCTYPE ...>", "<? ... ?>"), and tags that close themselves with a "/"
// right before the ">" are not (they go to OnEmptyElement). A "/" that ends an unquoted value
// belongs to the value, as browsers read it: <a href=/dir/> is a start tag whose href is
// "/dir/". A tag that never ends is not reported. A ">" inside a quoted value does not end the tag.
//
// Names and values are decoded when the tag is complete, as UTF-8 when the bytes are valid
// UTF-8 and as Windows-1252 otherwise. Entity references stay as written.
//
// Cost: each byte is looked at once; memory is bounded by the tag being read. A tag whose
// text grows past MaxTagBytes is read to its end and dropped unreported.
class MarkupScanner
{
public:
    static constexpr qsizetype MaxTagBytes = 1024 * 1024;

    // Called for each complete start tag. An error it raises passes out of feed(); the scanner
    // then stands right after that tag and the rest of that piece is not read.
    std::function<void(const MarkupTag &)> OnBeginElement;
    // Called instead for a tag that closes itself ("<base href=x />"); such tags are not start
    // tags, and are only read where this is set.
    std::function<void(const MarkupTag &)> OnEmptyElement;

    void feed(QByteArrayView chunk);
    // Forgets all partial input.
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
    };

    struct RawAttribute
    {
        QByteArray name;
        QByteArray value;
    };

    void startTag(bool endTag);
    void startAttribute();
    void append(QByteArray &target, char c);
    void emitTag(bool empty = false);

    State m_state = State::Text;
    bool m_endTag = false;
    bool m_dropped = false; // the tag grew past MaxTagBytes: read on, keep nothing
    qsizetype m_tagBytes = 0;
    QByteArray m_name;
    QList<RawAttribute> m_attributes;
};
