// HTML's character references: an attribute value read as a browser reads it.
#pragma once
#include <QString>
#include <QStringView>

// The value of an attribute with its character references decoded, as HTML decodes them in
// attribute values: named ones from HTML's whole table (&amp; &eacute; ...), the old names that
// may go without ";" (&amp &copy ...), and numeric ones (&#38; &#x26;, with HTML's replacements
// for 0, surrogates, values past U+10FFFF and 0x80 to 0x9F). A name without its ";" that a
// letter, a digit or "=" follows stays as written ("&notit=1" is not "¬it=1"), and so does
// anything that is no reference.
QString decodeAttributeValue(QStringView value);
