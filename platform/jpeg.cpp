// Decodes JPEG streams with libjpeg, turning each of its fatal errors into EJpegError.
#include "jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {
// libjpeg reports a fatal error by calling error_exit, which by default ends the process.
// Ours jumps back into decodeRaw instead; only plain C data lives in the frames it skips.
struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void keepMessage(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    // Only the first message is kept: it names the cause, later ones follow from it.
    if (err->message[0] == '\0')
        (*cinfo->err->format_message)(cinfo, err->message);
}

extern "C" void errorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    err->message[0] = '\0';
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

struct RawResult
{
    int components;
    int precision;
    bool progressive;
    bool jfif;
    bool tooLarge;
    unsigned width;
    unsigned height;
};

// Allocation of the target happens through a callback so that this frame holds no object
// with a destructor across the jump.
using Allocate = unsigned char *(*)(void *context, unsigned width, unsigned height, std::size_t *stride);

bool decodeRaw(const unsigned char *data, unsigned long size, qint64 maxPixels, void *context, Allocate allocate,
               RawResult *result, char *message)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.output_message = keepMessage;
    err.message[0] = '\0';
    if (setjmp(err.jump)) {
        std::memcpy(message, err.message, JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    result->components = cinfo.num_components;
    result->precision = cinfo.data_precision;
    result->progressive = cinfo.progressive_mode != 0;
    result->jfif = cinfo.saw_JFIF_marker != 0;
    result->width = cinfo.image_width;
    result->height = cinfo.image_height;
    result->tooLarge = qint64(cinfo.image_width) * qint64(cinfo.image_height) > maxPixels;
    if (result->tooLarge) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::size_t stride = 0;
    unsigned char *pixels = allocate(context, cinfo.output_width, cinfo.output_height, &stride);
    if (!pixels) {
        std::snprintf(message, JMSG_LENGTH_MAX, "Not enough memory for the picture");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + std::size_t(cinfo.output_scanline) * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    // A damaged stream is only warned about (and padded with grey); we take it as an error.
    const bool damaged = err.pub.num_warnings > 0;
    if (damaged && err.message[0] == '\0')
        std::snprintf(message, JMSG_LENGTH_MAX, "Corrupt JPEG data");
    else if (damaged)
        std::memcpy(message, err.message, JMSG_LENGTH_MAX);
    jpeg_destroy_decompress(&cinfo);
    return !damaged;
}

unsigned char *allocateImage(void *context, unsigned width, unsigned height, std::size_t *stride)
{
    auto *image = static_cast<QImage *>(context);
    *image = QImage(int(width), int(height), QImage::Format_RGB888);
    if (image->isNull())
        return nullptr;
    *stride = std::size_t(image->bytesPerLine());
    return image->bits();
}
} // namespace

JpegImage decodeJpeg(const QByteArray &bytes, qint64 maxPixels)
{
    JpegImage out;
    RawResult raw{};
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok = decodeRaw(reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<unsigned long>(bytes.size()),
                              maxPixels, &out.image, allocateImage, &raw, message);
    if (raw.tooLarge)
        throw EJpegError(QStringLiteral("The picture is too large (%1 by %2 pixels)").arg(raw.width).arg(raw.height));
    if (!ok)
        throw EJpegError(QStringLiteral("The picture cannot be decoded: %1").arg(QString::fromLocal8Bit(message)));
    out.components = raw.components;
    out.precision = raw.precision;
    out.progressive = raw.progressive;
    out.jfif = raw.jfif;
    return out;
}
