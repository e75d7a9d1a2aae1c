/*
 * Builds single-colour ARGB32 pictures, as an image or converted from one to a pixmap, so tests
 * can predict every pixel.
 */
#ifndef STREAMTESTHELPERS_H
#define STREAMTESTHELPERS_H

#include <QImage>
#include <QPixmap>

inline QImage testImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

inline QPixmap testPixmap(int width, int height, QRgb colour)
{
    return QPixmap::fromImage(testImage(width, height, colour));
}

#endif // STREAMTESTHELPERS_H
