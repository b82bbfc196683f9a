// Decoding of JPEG streams with libjpeg, every failure an error rather than the program's end.
#pragma once
#include "error.h"

#include <QByteArray>
#include <QImage>

// A JPEG stream that cannot be decoded: the message says why, in libjpeg's words.
class EJpegError : public Exception
{
public:
    using Exception::Exception;
};

struct JpegImage
{
    QImage image;        // RGB888, as decoded
    int components = 0;  // colour components in the stream
    int precision = 0;   // bits per sample
    bool progressive = false;
    bool jfif = false;   // the stream carries a JFIF marker
};

// Decodes a JPEG stream with libjpeg. Every failure of the library, a truncated or corrupt
// stream included, is turned into EJpegError; nothing here ever ends the program. Pictures
// larger than maxPixels are refused before any pixel memory is taken.
JpegImage decodeJpeg(const QByteArray &bytes, qint64 maxPixels = 16 * 1024 * 1024);
