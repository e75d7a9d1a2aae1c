#ifndef IMAGETESTING_H
#define IMAGETESTING_H

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QWidget>

// The image as the bytes of a PNG file.
inline QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The PNG file of an image of one colour.
inline QByteArray pngOf(const QColor &colour, const QSize &size = QSize(8, 8))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return pngOf(image);
}

// What `widget` paints, its children too, over `background`, at its own
// size.
inline QImage renderedOver(QWidget &widget, const QColor &background = Qt::white)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(background);
    widget.render(&image);
    return image;
}

#endif // IMAGETESTING_H
