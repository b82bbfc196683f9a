// The About window's picture: a baseline JFIF JPEG of 200 by 200 pixels, kept in the tree as
// picture/about.jpg (drawn by picture/makeaboutpicture.cpp) and compiled in as a Qt resource.
#include "aboutpicture.h"

#include <QFile>

QByteArray aboutPictureJpeg()
{
    QFile file(QStringLiteral(":/sembrit/about.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
