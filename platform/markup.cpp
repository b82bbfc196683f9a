// The incremental start-tag scanner of pages that arrive in pieces.
#include "markup.h"
#include "codec.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// The five whitespace bytes the scanner treats as separators between a tag's parts; a vertical tab
// is not among them and so belongs to names and values.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The bytes that end a run of name or value bytes, by class.
enum : unsigned char { StopSpace = 1, StopSlash = 2, StopGreater = 4, StopEquals = 8 };
// A tag name runs until whitespace, "/" or ">"; "=" is part of it, so "<a=b>" has the name "a=b".
constexpr unsigned char TagNameStops = StopSpace | StopSlash | StopGreater;
// An attribute name also stops at "=", which is where its value starts.
constexpr unsigned char AttrNameStops = StopSpace | StopSlash | StopGreater | StopEquals;
// An unquoted value stops only at whitespace or ">": in "<a href=x/>" the value is "x/" and the
// tag does not close itself.
constexpr unsigned char UnquotedValueStops = StopSpace | StopGreater;

// The stop classes of each byte value, built at compile time, so a run is tested against several
// classes with one lookup and a mask; bytes with no class stay 0 and never end a run.
struct StopTable
{
    unsigned char of[256] = {};
    constexpr StopTable()
    {
        for (unsigned char c : {' ', '\t', '\n', '\r', '\f'})
            of[c] = StopSpace;
        of[static_cast<unsigned char>('/')] = StopSlash;
        of[static_cast<unsigned char>('>')] = StopGreater;
        of[static_cast<unsigned char>('=')] = StopEquals;
    }
};
constexpr StopTable kStops;

// Storage kept between tags is let go when one tag made it larger than this.
constexpr qsizetype KeptBytes = 64 * 1024;
// Over this many attribute slots, both the span and the reported-attribute vectors shrink back to
// it after the tag.
constexpr size_t KeptAttributes = 256;
constexpr qsizetype KeptNameUnits = 4 * 1024;

// Elements whose text runs to their own end tag, tags and comments in it being text.
constexpr QByteArrayView kScript("script");
// Only "script" gets states of its own, for its "<!--" escapes; the other three are read as plain
// raw text up to their end tag.
constexpr QByteArrayView kRawElements[] = {kScript, "style", "title", "textarea"};

// A byte that matches a lower-case ASCII letter in either case.
bool sameLetter(char c, char lower) { return (c | 0x20) == lower; }

// Returns the table's own view, so "SCRIPT" or "Script" yields kScript and later code can compare
// against it; any other name, or one of another length, yields an empty view.
QByteArrayView rawElementNamed(QByteArrayView name)
{
    for (const QByteArrayView raw : kRawElements)
        if (name.size() == raw.size() && std::equal(name.begin(), name.end(), raw.begin(), sameLetter))
            return raw;
    return {};
}

// Where the next of two bytes stands, or end.
const char *findEither(const char *p, const char *end, char a, char b)
{
    // Returns end when neither byte occurs, which callers take as "the rest of the chunk is plain
    // content".
    while (p < end && *p != a && *p != b)
        ++p;
    return p;
}

// True for an empty view; any byte of 0x80 or above makes it false.
bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The bytes decoded into target, reusing its room. ASCII (nearly every name) is widened as it
// is; anything else is decoded as a page copy is.
void decodeInto(QString &target, QByteArrayView bytes)
{
    // The non-ASCII path assigns a fresh string and so drops target's room; only the ASCII path
    // below reuses it, resizing and writing each byte widened to a UTF-16 unit.
    if (!isAscii(bytes)) {
        target = decodePageText(bytes.toByteArray());
        return;
    }
    target.resize(bytes.size());
    QChar *d = target.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(char16_t(static_cast<unsigned char>(bytes[i])));
}
} // namespace

// Decoded anew on each call; for ASCII bytes Latin-1 gives the same text as the page decoding
// would, without its cost.
QString MarkupAttribute::value() const
{
    return isAscii(rawValue) ? QString::fromLatin1(rawValue) : decodePageText(rawValue.toByteArray());
}

// Every attribute of that name, in the order of the tag, compared without regard to case; a tag
// that repeats an attribute yields all its values, and one without it an empty list.
QStringList MarkupTag::values(QStringView attributeName) const
{
    QStringList out;
    for (const MarkupAttribute &a : attributes)
        if (a.name.compare(attributeName, Qt::CaseInsensitive) == 0)
            out.append(a.value());
    return out;
}

// Bytes of the current tag kept so far: names and values without separators or quotes, and 0 after
// the tag was dropped or emitted.
qsizetype MarkupScanner::pendingBytes() const { return qsizetype(m_bytes.size()); }

// Drops any tag in progress and goes back to text.
void MarkupScanner::reset()
{
    m_state = State::Text;
    startTag(false);
}

// Clears the counts but keeps the storage: m_spans is neither cleared nor shrunk here, only its
// count reset, so slots are reused by the next tag.
void MarkupScanner::startTag(bool endTag)
{
    m_endTag = endTag;
    m_rawElement = {};
    m_dropped = false;
    m_tagBytes = 0;
    m_bytes.clear(); // keeps its room
    m_attributeCount = 0;
}

// Records where the new attribute's name begins in m_bytes; a value offset of -1 means it has no
// value so far. While the tag is not being kept nothing is recorded.
void MarkupScanner::startAttribute()
{
    if (!keeping())
        return;
    if (size_t(m_attributeCount) == m_spans.size())
        m_spans.emplace_back();
    m_spans[size_t(m_attributeCount++)] = Span{qsizetype(m_bytes.size()), -1};
}

// The value begins at the current end of m_bytes; the "=" itself is never stored, so name and
// value bytes lie side by side.
void MarkupScanner::startValue()
{
    if (keeping() && m_attributeCount > 0)
        m_spans[size_t(m_attributeCount - 1)].value = qsizetype(m_bytes.size());
}

// Sets up the letter-by-letter match that RawEndTagName and ScriptDoubleEscapeName run:
// m_unmatched is where a mismatch returns, m_doubleEscapeTo where a complete "script" goes.
void MarkupScanner::matchName(State state, State unmatched, State matched)
{
    m_matched = 0;
    m_unmatched = unmatched;
    m_doubleEscapeTo = matched;
    m_state = state;
}

// From here on the tag is still scanned to its end so that the states stay right, but none of its
// bytes or attributes are kept; m_dropped stays set until the next startTag().
void MarkupScanner::drop()
{
    m_dropped = true;
    m_bytes.clear();
    m_attributeCount = 0;
}

// Every byte of a tag counts toward its size, kept or not; the first time the total passes
// MaxTagBytes the tag is dropped.
void MarkupScanner::count(qsizetype n)
{
    m_tagBytes += n;
    if (m_tagBytes > MaxTagBytes && !m_dropped)
        drop();
}

// Scans to the first byte of a stop class and takes the run before it; when the chunk ends first,
// the state stays put and the run continues with the next feed().
const char *MarkupScanner::takeRun(const char *p, const char *end, unsigned char stops)
{
    const char *stop = p;
    while (stop < end && !(kStops.of[static_cast<unsigned char>(*stop)] & stops))
        ++stop;
    take(p, stop - p);
    return stop;
}

void MarkupScanner::take(const char *p, qsizetype n)
{
    count(n);
    if (keeping())
        m_bytes.append(p, size_t(n));
}

// Reports a finished start or end tag and chooses the state after its ">".
void MarkupScanner::emitTag(bool empty)
{
    const auto &report = empty ? OnEmptyElement : OnBeginElement;
    // A raw text element opens its text also when the tag closes itself, or is too long to keep.
    m_rawName = m_rawElement;
    // m_rawElement is set only for start tags, so an end tag always leads back to Text.
    m_state = m_rawName.isEmpty() ? State::Text : m_rawName == kScript ? State::ScriptData : State::RawText;
    if (!keeping() || !report) {
        startTag(false);
        return;
    }
    // Each attribute runs from where it begins to where the next one begins; the tag's name
    // runs up to the first attribute.
    const qsizetype total = qsizetype(m_bytes.size());
    const QByteArrayView bytes(m_bytes.data(), total);
    const size_t n = size_t(m_attributeCount);
    // For "<a href=\"x\" id=y>" m_bytes is "ahrefxidy" with spans {1,5} and {6,8}: the tag name is
    // bytes 0 to 1, "href" 1 to 5 with value "x" 5 to 6, "id" 6 to 8 with value "y" 8 to 9.
    decodeInto(m_tag.name, bytes.first(n ? m_spans[0].name : total));
    // The reported list only grows here, so its strings keep their room from tag to tag.
    if (m_reported.size() < n)
        m_reported.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const qsizetype begin = m_spans[i].name;
        const qsizetype stop = i + 1 < n ? m_spans[i + 1].name : total;
        // An attribute without "=" gets a value offset equal to its end, which makes its raw value
        // empty.
        const qsizetype value = m_spans[i].value < 0 ? stop : m_spans[i].value;
        decodeInto(m_reported[i].name, bytes.sliced(begin, value - begin));
        // The raw value is a view into m_bytes, valid only while report runs; release() clears it
        // before the storage is reused.
        m_reported[i].rawValue = bytes.sliced(value, stop - value);
    }
    m_tag.attributes = std::span<const MarkupAttribute>(m_reported.data(), n);

    // The storage stays for the next tag, unless this one made it unusually large.
    auto release = [this, n] {
        startTag(false);
        // Swapping with an empty string is what actually returns the memory; clear() alone would
        // keep the capacity.
        if (m_bytes.capacity() > size_t(KeptBytes))
            std::string().swap(m_bytes);
        if (m_reported.size() > KeptAttributes) {
            m_reported.resize(KeptAttributes);
            m_spans.resize(KeptAttributes);
            m_spans.shrink_to_fit();
            m_reported.shrink_to_fit();
        }
        // Only the first n entries were filled by this tag; their views into m_bytes are cleared
        // and oversized names freed.
        for (size_t i = 0; i < std::min(n, m_reported.size()); ++i) {
            m_reported[i].rawValue = {};
            if (m_reported[i].name.capacity() > KeptNameUnits)
                m_reported[i].name = QString();
        }
        if (m_tag.name.capacity() > KeptNameUnits)
            m_tag.name = QString();
        m_tag.attributes = {};
    };
    // release() runs whether the callback returns or throws, so after an exception the scanner
    // stands at the start of the next tag with its state already chosen.
    try {
        report(m_tag);
    } catch (...) {
        release();
        throw;
    }
    release();
}

// Bytes may be split anywhere between calls: every partial name, value, comment or end-tag match
// is carried in the members and resumed by the next chunk.
void MarkupScanner::feed(QByteArrayView chunk)
{
    const char *p = chunk.data();
    const char *const end = p + chunk.size();
    while (p < end) {
        const char c = *p;
        // Every state but Text advances by one byte unless it hands the byte on to another
        // state ("reconsume"), which never loops: each hand-on moves to a state that consumes.
        bool consume = true;
        switch (m_state) {
        case State::Text: {
            // Text is skipped in one memchr; only a "<" leads anywhere.
            const void *lt = memchr(p, '<', size_t(end - p));
            if (!lt) {
                p = end;
                continue;
            }
            // p is left on the "<", which the consume step below moves past.
            p = static_cast<const char *>(lt);
            m_state = State::TagOpen;
            break;
        }
        case State::TagOpen:
            if (isAlpha(c)) {
                startTag(false);
                m_state = State::TagName;
                consume = false;
            } else if (c == '/') {
                m_state = State::EndTagOpen;
            } else if (c == '!') {
                m_state = State::MarkupDeclaration;
            } else if (c == '?') {
                m_state = State::BogusComment;
            } else {
                // A "<" that opens nothing is text, and the byte after it is read as text too.
                m_state = State::Text;
                consume = false;
            }
            break;
        case State::EndTagOpen:
            if (isAlpha(c)) {
                startTag(true);
                m_state = State::TagName;
                consume = false;
            } else if (c == '>') {
                m_state = State::Text;
            } else {
                m_state = State::BogusComment;
                consume = false;
            }
            break;
        case State::TagName:
            // Name bytes are taken as a whole run; the stop byte is handled on the next turn of
            // the loop.
            if (!(kStops.of[static_cast<unsigned char>(c)] & TagNameStops)) {
                p = takeRun(p, end, TagNameStops);
                continue;
            }
            // The name is known complete only here, at its stop byte; a dropped tag's name is not
            // known, so it opens no raw text.
            if (!m_endTag && !m_dropped)
                m_rawElement = rawElementNamed(QByteArrayView(m_bytes.data(), qsizetype(m_bytes.size())));
            if (isSpace(c))
                m_state = State::BeforeAttrName;
            else if (c == '/')
                m_state = State::SelfClosing;
            else
                emitTag();
            break;
        case State::BeforeAttrName:
            if (isSpace(c)) {
            } else if (c == '/') {
                m_state = State::SelfClosing;
            } else if (c == '>') {
                emitTag();
            } else {
                startAttribute();
                // A "=" here starts an attribute whose name is "=", as browsers read it.
                if (c == '=') {
                    if (keeping())
                        m_bytes.push_back(c);
                } else
                    consume = false;
                m_state = State::AttrName;
            }
            break;
        case State::AttrName:
            if (!(kStops.of[static_cast<unsigned char>(c)] & AttrNameStops)) {
                p = takeRun(p, end, AttrNameStops);
                continue;
            }
            if (isSpace(c)) {
                m_state = State::AfterAttrName;
            } else if (c == '/') {
                m_state = State::SelfClosing;
            } else if (c == '>') {
                emitTag();
            } else {
                startValue();
                m_state = State::BeforeAttrValue;
            }
            break;
        case State::AfterAttrName:
            if (isSpace(c)) {
            } else if (c == '/') {
                m_state = State::SelfClosing;
            } else if (c == '=') {
                startValue();
                m_state = State::BeforeAttrValue;
            } else if (c == '>') {
                emitTag();
            } else {
                startAttribute();
                m_state = State::AttrName;
                consume = false;
            }
            break;
        case State::BeforeAttrValue:
            if (isSpace(c)) {
            } else if (c == '"') {
                m_state = State::AttrValueDoubleQuoted;
            } else if (c == '\'') {
                m_state = State::AttrValueSingleQuoted;
            } else if (c == '>') {
                emitTag();
            } else {
                m_state = State::AttrValueUnquoted;
                consume = false;
            }
            break;
        case State::AttrValueDoubleQuoted:
        case State::AttrValueSingleQuoted: {
            // The same state serves both quotes; the other quote character is an ordinary value
            // byte.
            const char quote = m_state == State::AttrValueDoubleQuoted ? '"' : '\'';
            // The value runs to its closing quote: take it in one piece.
            const void *q = memchr(p, quote, size_t(end - p));
            const char *stop = q ? static_cast<const char *>(q) : end;
            take(p, stop - p);
            p = stop;
            if (q) {
                m_state = State::AfterAttrValueQuoted;
                ++p;
                // The closing quote is counted by hand, since the continue below skips the
                // counting step at the loop's end.
                ++m_tagBytes;
            }
            continue;
        }
        case State::AttrValueUnquoted:
            if (!(kStops.of[static_cast<unsigned char>(c)] & UnquotedValueStops)) {
                p = takeRun(p, end, UnquotedValueStops);
                continue;
            }
            // Whitespace ends the value and starts looking for another attribute; the only other
            // stop is ">".
            if (isSpace(c))
                m_state = State::BeforeAttrName;
            else
                emitTag();
            break;
        case State::AfterAttrValueQuoted:
            if (isSpace(c)) {
                m_state = State::BeforeAttrName;
            } else if (c == '/') {
                m_state = State::SelfClosing;
            } else if (c == '>') {
                emitTag();
            } else {
                m_state = State::BeforeAttrName;
                consume = false;
            }
            break;
        case State::SelfClosing:
            // A "/" not followed by ">" is ignored, as if it were whitespace: "<a / b>" has one
            // attribute, b.
            if (c == '>') {
                emitTag(true);
            } else {
                m_state = State::BeforeAttrName;
                consume = false;
            }
            break;
        case State::MarkupDeclaration:
            // "<!" opens a comment only with "--"; anything else, such as a doctype, is skipped as
            // a bogus comment up to the next ">".
            if (c == '-') {
                m_state = State::MarkupDeclarationDash;
            } else {
                m_state = State::BogusComment;
                consume = false;
            }
            break;
        case State::MarkupDeclarationDash:
            if (c == '-') {
                m_state = State::CommentStart;
            } else {
                m_state = State::BogusComment;
                consume = false;
            }
            break;
        case State::CommentStart:
            // A third dash reads as the start of the closing "--", so "<!--->" ends the comment at
            // once.
            if (c == '-')
                m_state = State::CommentStartDash;
            else if (c == '>')
                m_state = State::Text; // "<!-->" is an empty comment
            else
                m_state = State::Comment;
            break;
        case State::CommentStartDash:
            if (c == '-')
                m_state = State::CommentEnd;
            else if (c == '>')
                m_state = State::Text; // "<!--->"
            else
                m_state = State::Comment;
            break;
        case State::Comment: {
            // Comment text is skipped up to the next dash; only a dash can begin the end.
            const void *dash = memchr(p, '-', size_t(end - p));
            if (!dash) {
                p = end;
                continue;
            }
            p = static_cast<const char *>(dash);
            m_state = State::CommentEndDash;
            break;
        }
        case State::CommentEndDash:
            if (c == '-') {
                m_state = State::CommentEnd;
            } else {
                m_state = State::Comment;
                consume = false;
            }
            break;
        case State::CommentEnd:
            // Further dashes keep this state, so "--->" also ends a comment, and "--!>" ends one
            // through CommentEndBang.
            if (c == '>') {
                m_state = State::Text;
            } else if (c == '!') {
                m_state = State::CommentEndBang;
            } else if (c != '-') {
                m_state = State::Comment;
                consume = false;
            }
            break;
        case State::CommentEndBang:
            if (c == '-') {
                m_state = State::CommentEndDash;
            } else if (c == '>') {
                m_state = State::Text;
            } else {
                m_state = State::Comment;
                consume = false;
            }
            break;
        case State::RawText:
        case State::ScriptData: {
            // Raw text is skipped to the next "<"; only "</" followed by the element's own name
            // can end it.
            const void *lt = memchr(p, '<', size_t(end - p));
            if (!lt) {
                p = end;
                continue;
            }
            p = static_cast<const char *>(lt);
            m_state = m_state == State::RawText ? State::RawLessThan : State::ScriptLessThan;
            break;
        }
        case State::RawLessThan:
        case State::ScriptLessThan: {
            const State text = m_state == State::RawLessThan ? State::RawText : State::ScriptData;
            if (c == '/') {
                matchName(State::RawEndTagName, text);
            } else if (c == '!' && text == State::ScriptData) {
                m_state = State::ScriptEscapeStart;
            } else {
                m_state = text;
                consume = false;
            }
            break;
        }
        case State::ScriptEscapeStart:
        case State::ScriptEscapeStartDash:
            if (c == '-') {
                // After "<!--" the state is the one for two dashes, so "<!-->" ends the escape
                // straight away.
                m_state = m_state == State::ScriptEscapeStart ? State::ScriptEscapeStartDash : State::ScriptEscapedDashDash;
            } else {
                m_state = State::ScriptData;
                consume = false;
            }
            break;
        case State::ScriptEscaped:
        case State::ScriptDoubleEscaped: {
            // Escaped script text is skipped to the next "-" or "<", the only bytes that can
            // change the state.
            const char *stop = findEither(p, end, '-', '<');
            if (stop == end) {
                p = end;
                continue;
            }
            p = stop;
            const bool doubled = m_state == State::ScriptDoubleEscaped;
            if (*p == '-')
                m_state = doubled ? State::ScriptDoubleEscapedDash : State::ScriptEscapedDash;
            else
                m_state = doubled ? State::ScriptDoubleEscapedLessThan : State::ScriptEscapedLessThan;
            break;
        }
        case State::ScriptEscapedDash:
        case State::ScriptEscapedDashDash:
        case State::ScriptDoubleEscapedDash:
        case State::ScriptDoubleEscapedDashDash: {
            // Dash states track whether the last one or two bytes were dashes; only "-->" leaves
            // the escape, any other byte returns to the escaped text.
            const bool doubled = m_state == State::ScriptDoubleEscapedDash || m_state == State::ScriptDoubleEscapedDashDash;
            const bool dashDash = m_state == State::ScriptEscapedDashDash || m_state == State::ScriptDoubleEscapedDashDash;
            if (c == '-')
                m_state = doubled ? State::ScriptDoubleEscapedDashDash : State::ScriptEscapedDashDash;
            else if (c == '<')
                m_state = doubled ? State::ScriptDoubleEscapedLessThan : State::ScriptEscapedLessThan;
            else if (c == '>' && dashDash)
                m_state = State::ScriptData; // "-->" ends the escape
            else
                m_state = doubled ? State::ScriptDoubleEscaped : State::ScriptEscaped;
            break;
        }
        case State::ScriptEscapedLessThan:
            if (c == '/') {
                matchName(State::RawEndTagName, State::ScriptEscaped);
            } else if (isAlpha(c)) {
                // The letter is read again by the name matcher, which checks whether it begins
                // "script".
                matchName(State::ScriptDoubleEscapeName, State::ScriptEscaped, State::ScriptDoubleEscaped);
                consume = false;
            } else {
                m_state = State::ScriptEscaped;
                consume = false;
            }
            break;
        case State::ScriptDoubleEscapedLessThan:
            if (c == '/') {
                // In double-escaped script a "</script" returns to the single escape instead of
                // ending the element.
                matchName(State::ScriptDoubleEscapeName, State::ScriptDoubleEscaped, State::ScriptEscaped);
            } else {
                m_state = State::ScriptDoubleEscaped;
                consume = false;
            }
            break;
        case State::RawEndTagName:
        case State::ScriptDoubleEscapeName: {
            // Letters that stop matching the name are text, and so is what follows them.
            const QByteArrayView name = m_state == State::RawEndTagName ? m_rawName : kScript;
            // m_matched counts the letters matched so far; a mismatch returns the byte to the text
            // state it came from.
            if (m_matched < name.size()) {
                if (sameLetter(c, name[m_matched])) {
                    ++m_matched;
                } else {
                    m_state = m_unmatched;
                    consume = false;
                }
            } else if (!isSpace(c) && c != '/' && c != '>') {
                m_state = m_unmatched;
                consume = false;
            } else if (m_state == State::ScriptDoubleEscapeName) {
                m_state = m_doubleEscapeTo;
            } else {
                // The element's end tag: read on as any end tag, to its ">".
                m_rawName = {};
                // The end tag is counted from here, and its ">" is read again by BeforeAttrName,
                // which emits it.
                startTag(true);
                m_state = State::BeforeAttrName;
                consume = false;
            }
            break;
        }
        case State::BogusComment: {
            // Everything to the next ">" is skipped, in one search.
            const void *gt = memchr(p, '>', size_t(end - p));
            if (!gt) {
                p = end;
                continue;
            }
            p = static_cast<const char *>(gt);
            m_state = State::Text;
            break;
        }
        }
        if (consume) {
            ++p;
            // The count goes by the state the byte led to: bytes inside a tag count toward its
            // size, while runs and quoted values counted themselves through take() and "<" and ">"
            // are not counted.
            switch (m_state) {
            case State::TagName:
            case State::BeforeAttrName:
            case State::AttrName:
            case State::AfterAttrName:
            case State::BeforeAttrValue:
            case State::AttrValueUnquoted:
            case State::AfterAttrValueQuoted:
            case State::SelfClosing:
                count(1);
                break;
            default:
                break;
            }
        }
    }
}
