// The eight values #A to #H expand to: A description, B title, C key words, D contact name,
// E e-mail address, F category, G always empty, H page URL.
#pragma once
#include <QChar>
#include <QString>
#include <array>

struct SubmissionValueSet
{
    std::array<QString, 8> v;
    QString &operator[](QChar letter) { return v[letter.toUpper().unicode() - 'A']; }
    const QString &operator[](QChar letter) const { return v[letter.toUpper().unicode() - 'A']; }
    // The builder's set: every variable stands for its own code, so codes stay visible.
    static SubmissionValueSet ownCodes()
    {
        SubmissionValueSet s;
        for (int i = 0; i < 8; ++i)
            s.v[i] = QStringLiteral("#") + QChar('A' + i);
        return s;
    }
};
