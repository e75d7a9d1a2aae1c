/*
 * Puts a size check in front of Qt's picture decoder: byte arrays are wrapped in a buffer and a
 * reader, and the reader's size is tested before any pixel is decoded.
 */
#include "boundedimage.h"

#include <QBuffer>
#include <QImageReader>
#include <QtDebug>

namespace BoundedImage {

bool fits(const QSize &size)
{
    if (!size.isValid())
        return true;
    // Both limits apply: 8192 x 2048 is exactly MaxPixels and passes, 8192 x 2049 and 8193 x 1 do
    // not.
    return size.width() <= MaxSide && size.height() <= MaxSide
           && qint64(size.width()) * size.height() <= MaxPixels;
}

QImage read(QImageReader &reader)
{
    const QSize size = reader.size();
    if (!fits(size)) {
        qWarning() << "BoundedImage: a picture of" << size.width() << "x" << size.height()
                   << "pixels is too large to show";
        return QImage();
    }
    return reader.read();
}

QImage fromData(const QByteArray &bytes, const char *format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer, format);
    return read(reader);
}

QPixmap pixmapFromData(const QByteArray &bytes, const char *format, Qt::ImageConversionFlags flags)
{
    const QImage image = fromData(bytes, format);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image, flags);
}

} // namespace BoundedImage
