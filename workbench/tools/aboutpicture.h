#pragma once
#include <QByteArray>

// The About window's picture as it is stored with the window: JPEG bytes, decoded at run time.
QByteArray aboutPictureJpeg();
