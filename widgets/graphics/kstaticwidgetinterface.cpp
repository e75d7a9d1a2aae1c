/*
 * Renders a widget's unchanging part to PNG bytes and hands it back later as a pixmap. The image
 * arrives either through setStaticImage or, by way of staticImageIndex, from the compiled data on
 * the first getPixmap.
 */
#include "kstaticwidgetinterface.h"

#include "boundedimage.h"
#include "kcompileddata.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QWidget>

QByteArray KStaticWidgetInterface::outputStaticImage()
{
    const QSize size = getOutputSize();
    QImage image(size, QImage::Format_ARGB32);
    // A size of (-1, -1) or an empty widget gives a null image, and so no bytes.
    if (image.isNull())
        return QByteArray();
    // QImage leaves its pixels uninitialised, so they are cleared first.
    image.fill(QColor(0, 0, 0, 0));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The block ends the painter before the image is saved.
        startPaint(&painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", -1);
    return bytes;
}

bool KStaticWidgetInterface::setStaticImage(const QByteArray &pngBytes)
{
    m_image = BoundedImage::pixmapFromData(pngBytes, "PNG", Qt::ColorOnly);
    return !m_image.isNull();
}

bool KStaticWidgetInterface::setStaticImage(const QPixmap &pixmap)
{
    m_image = pixmap;
    return true;
}

QSize KStaticWidgetInterface::getOutputSize()
{
    if (const auto *widget = dynamic_cast<const QWidget *>(this))
        return widget->size();
    return QSize(-1, -1);
}

QPixmap KStaticWidgetInterface::getPixmap()
{
    if (staticImageIndex >= 0) {
        m_image = BoundedImage::pixmapFromData(KCompiledData::getInstance()->getQByteArray(staticImageIndex));
        // Cleared even if decoding failed, so the bytes are decoded once and hasStaticImage then
        // depends on m_image alone.
        staticImageIndex = -1;
    }
    return m_image;
}
