#ifndef BOUNDEDIMAGE_H
#define BOUNDEDIMAGE_H

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QSize>

class QImageReader;

// Pictures that come with a project or from a peer are decoded only once
// the size in the picture's head fits, so that a damaged or hostile one (a
// page image of 16000 x 16000 pixels, a gigabyte decoded) stays null and
// costs nothing. The bound lies far beyond any panel's screen.
namespace BoundedImage {

constexpr int MaxSide = 8192;
constexpr qint64 MaxPixels = qint64(4096) * 4096;  // 64 MB at 32 bits a pixel

// Whether a picture of this size may be decoded; a size the head does not
// tell (an invalid one) is left to the decoder.
bool fits(const QSize &size);
// The picture the reader stands at; null when it is too large or unreadable.
QImage read(QImageReader &reader);
// The picture in `bytes`, of `format` or of the format its content shows.
QImage fromData(const QByteArray &bytes, const char *format = nullptr);
QPixmap pixmapFromData(const QByteArray &bytes, const char *format = nullptr,
                       Qt::ImageConversionFlags flags = Qt::AutoColor);

} // namespace BoundedImage

#endif // BOUNDEDIMAGE_H
