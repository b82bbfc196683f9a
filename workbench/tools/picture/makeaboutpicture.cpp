// Draws the About window's picture once, at development time, and writes it as a baseline
// JFIF JPEG (200 by 200, 8-bit, three components), the about.jpg beside this file that the
// workbench compiles in as a resource. Not part of the build; run it by hand when the picture
// is to change:
//
//   g++ -std=c++20 -fPIC makeaboutpicture.cpp -o /tmp/makeaboutpicture \
//       $(pkg-config --cflags --libs Qt6Gui) -ljpeg
//   QT_QPA_PLATFORM=offscreen /tmp/makeaboutpicture about.jpg
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace {
QImage drawSign()
{
    QImage image(200, 200, QImage::Format_RGB888);
    image.fill(QColor(192, 192, 192)); // the About panel's silver, so the corners disappear
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QPolygonF outer{{100, 3}, {197, 100}, {100, 197}, {3, 100}};
    const QPolygonF inner{{100, 13}, {187, 100}, {100, 187}, {13, 100}};
    // A rounded diamond: black rim, thin yellow edge, black line, yellow face.
    QPainterPath rim;
    rim.addPolygon(outer);
    rim.closeSubpath();
    p.setPen(QPen(QColor(20, 20, 20), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(250, 204, 0));
    p.drawPath(rim);
    p.setPen(QPen(QColor(20, 20, 20), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(inner);

    // The arrow pointing up.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    p.drawPolygon(QPolygonF{{100, 30}, {128, 66}, {110, 66}, {110, 160}, {90, 160}, {90, 66}, {72, 66}});

    // The product name across the sign, on a yellow band that breaks the arrow's shaft.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(25);
    p.setFont(font);
    const QRect band(34, 88, 132, 30);
    p.setBrush(QColor(250, 204, 0));
    p.drawRect(band);
    p.setPen(QColor(20, 20, 20));
    p.drawText(band, Qt::AlignCenter, QStringLiteral("Sembrit"));
    p.end();
    return image;
}

QByteArray encode(const QImage &image)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo); // baseline, JFIF header, YCbCr
    jpeg_set_quality(&cinfo, 92, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uchar *>(image.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeaboutpicture <picture.jpg>\n");
        return 2;
    }
    const QByteArray jpeg = encode(drawSign());
    if (!writeFile(QString::fromLocal8Bit(argv[1]), jpeg))
        return 1;
    std::printf("%lld bytes\n", static_cast<long long>(jpeg.size()));
    return 0;
}
