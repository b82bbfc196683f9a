// The About window's picture as it is stored with the window: JPEG bytes, decoded at run time.
#pragma once
#include <QByteArray>

QByteArray aboutPictureJpeg();
