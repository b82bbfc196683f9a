// The incremental start-tag scanner of pages that arrive in pieces.
#include "markup.h"
#include "codec.h"

#include <cstring>
#include <utility>

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
} // namespace

QStringList MarkupTag::values(QStringView attributeName) const
{
    QStringList out;
    for (const MarkupAttribute &a : attributes)
        if (a.name.compare(attributeName, Qt::CaseInsensitive) == 0)
            out.append(a.value);
    return out;
}

qsizetype MarkupScanner::pendingBytes() const
{
    qsizetype n = m_name.size();
    for (const RawAttribute &a : m_attributes)
        n += a.name.size() + a.value.size();
    return n;
}

void MarkupScanner::reset()
{
    m_state = State::Text;
    m_endTag = false;
    m_dropped = false;
    m_tagBytes = 0;
    m_name.clear();
    m_attributes.clear();
}

void MarkupScanner::startTag(bool endTag)
{
    m_endTag = endTag;
    m_dropped = false;
    m_tagBytes = 0;
    m_name.clear();
    m_attributes.clear();
}

void MarkupScanner::startAttribute()
{
    if (!m_dropped && !m_endTag)
        m_attributes.append(RawAttribute{});
}

void MarkupScanner::append(QByteArray &target, char c)
{
    if (!m_dropped && !m_endTag)
        target.append(c);
}

void MarkupScanner::emitTag(bool empty)
{
    const auto &report = empty ? OnEmptyElement : OnBeginElement;
    const bool reported = report && !m_endTag && !m_dropped;
    m_state = State::Text;
    if (!reported) {
        startTag(false);
        return;
    }
    MarkupTag tag;
    tag.name = decodePageText(m_name);
    tag.attributes.reserve(m_attributes.size());
    for (const RawAttribute &a : std::as_const(m_attributes))
        tag.attributes.append(MarkupAttribute{decodePageText(a.name), decodePageText(a.value)});
    startTag(false);
    report(tag);
}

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
            const void *lt = memchr(p, '<', size_t(end - p));
            if (!lt) {
                p = end;
                continue;
            }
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
            if (isSpace(c))
                m_state = State::BeforeAttrName;
            else if (c == '/')
                m_state = State::SelfClosing;
            else if (c == '>')
                emitTag();
            else
                append(m_name, c);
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
                    if (!m_dropped && !m_endTag)
                        m_attributes.last().name.append(c);
                } else
                    consume = false;
                m_state = State::AttrName;
            }
            break;
        case State::AttrName:
            if (isSpace(c)) {
                m_state = State::AfterAttrName;
            } else if (c == '/') {
                m_state = State::SelfClosing;
            } else if (c == '>') {
                emitTag();
            } else if (c == '=') {
                m_state = State::BeforeAttrValue;
            } else if (!m_dropped && !m_endTag) {
                m_attributes.last().name.append(c);
            }
            break;
        case State::AfterAttrName:
            if (isSpace(c)) {
            } else if (c == '/') {
                m_state = State::SelfClosing;
            } else if (c == '=') {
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
            const char quote = m_state == State::AttrValueDoubleQuoted ? '"' : '\'';
            // The value runs to its closing quote: take it in one piece.
            const void *q = memchr(p, quote, size_t(end - p));
            const char *stop = q ? static_cast<const char *>(q) : end;
            const qsizetype n = stop - p;
            m_tagBytes += n;
            if (m_tagBytes > MaxTagBytes && !m_dropped) {
                m_dropped = true;
                m_name.clear();
                m_attributes.clear();
            }
            if (!m_dropped && !m_endTag)
                m_attributes.last().value.append(p, n);
            p = stop;
            if (q) {
                m_state = State::AfterAttrValueQuoted;
                ++p;
                ++m_tagBytes;
            }
            continue;
        }
        case State::AttrValueUnquoted:
            if (isSpace(c))
                m_state = State::BeforeAttrName;
            else if (c == '>')
                emitTag();
            else if (!m_dropped && !m_endTag)
                m_attributes.last().value.append(c);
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
            if (c == '>') {
                emitTag(true);
            } else {
                m_state = State::BeforeAttrName;
                consume = false;
            }
            break;
        case State::MarkupDeclaration:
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
            if (c == '>') {
                m_state = State::Text;
            } else if (c != '-') {
                m_state = State::Comment;
                consume = false;
            }
            break;
        case State::BogusComment: {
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
            switch (m_state) {
            case State::TagName:
            case State::BeforeAttrName:
            case State::AttrName:
            case State::AfterAttrName:
            case State::BeforeAttrValue:
            case State::AttrValueUnquoted:
            case State::AfterAttrValueQuoted:
            case State::SelfClosing:
                if (++m_tagBytes > MaxTagBytes && !m_dropped) {
                    m_dropped = true;
                    m_name.clear();
                    m_attributes.clear();
                }
                break;
            default:
                break;
            }
        }
    }
}
