#pragma once
// Pages for the head read benchmarks: an ordinary head over a large body, and heads of any size
// made of many META and LINK tags written over several lines, with blanks around "=" (about
// 13,000 lines to the megabyte), over a short body.
#include <QString>

namespace pagegen {

inline const QString &ordinaryHead()
{
    static const QString head = QStringLiteral(
        "<html>\r\n<head>\r\n<title>Example Woodworks - Hand-Made Furniture</title>\r\n"
        "<meta name=\"description\" content=\"Hand-made oak and walnut furniture from a small family workshop.\">\r\n"
        "<meta name=\"keywords\" content=\"oak, walnut, furniture, &quot;dining tables&quot;, chairs, cabinets\">\r\n"
        "<link rel=\"stylesheet\" href=\"style.css\">\r\n<script>\r\nvar a = 1;\r\n</script>\r\n");
    return head;
}

// The end of the head, then a body of at least the given number of characters.
inline QString bodyOf(qsizetype characters)
{
    const QString para = QStringLiteral("<p>Our dining tables seat from four to twelve. Choose oak for a light, warm table "
                                        "or walnut for a darker grain; <a href=\"prices.htm\">prices</a>.</p>\r\n");
    QString body = QStringLiteral("</head>\r\n<body bgcolor=\"#FFFFF0\">\r\n");
    body.reserve(characters + para.size() + 32);
    while (body.size() < characters)
        body += para;
    return body + QStringLiteral("</body>\r\n</html>\r\n");
}

// A page of the given size with the ordinary head.
inline QString largeBodyPage(qsizetype characters) { return ordinaryHead() + bodyOf(characters); }

// A page whose head alone holds the given number of characters (all ASCII: characters and
// bytes are the same), over a body of 20,000 characters.
inline QString largeHeadPage(qsizetype headCharacters)
{
    QString head = ordinaryHead();
    head.reserve(headCharacters + 200);
    for (int i = 0; head.size() < headCharacters; ++i) {
        const QString n = QString::number(i);
        head += QStringLiteral("<meta   name = \"m") + n + QStringLiteral("\"\r\n   content = \"value ") + n
                + QStringLiteral(" with words\" >   <link  rel=\"x") + n + QStringLiteral("\">\r\n");
        if (i % 50 == 0)
            head += QStringLiteral("<meta http-equiv=\"PICS-Label\" content=\"(pics ") + n + QStringLiteral(")\">\r\n");
    }
    return head + bodyOf(20000);
}

// A head of the given size made of one-line META tags (about 27,000 to the megabyte), with its
// title after all of them when titleLast, else before them: the title line step has the whole
// head to look through for a late title.
inline QString metaHeadPage(qsizetype headCharacters, bool titleLast)
{
    const QString title = QStringLiteral("<title>Example Woodworks - Hand-Made Furniture</title>\r\n");
    QString head = QStringLiteral("<html>\r\n<head>\r\n");
    head.reserve(headCharacters + 200);
    if (!titleLast)
        head += title;
    head += QStringLiteral("<meta name=\"description\" content=\"Hand-made oak and walnut furniture.\">\r\n"
                           "<meta name=\"keywords\" content=\"oak, walnut, furniture, chairs\">\r\n");
    for (int i = 0; head.size() < headCharacters - title.size(); ++i) {
        const QString n = QString::number(i);
        head += QStringLiteral("<meta name=\"m") + n + QStringLiteral("\" content=\"v") + n + QStringLiteral("\">\r\n");
    }
    if (titleLast)
        head += title;
    return head + bodyOf(20000);
}

} // namespace pagegen
