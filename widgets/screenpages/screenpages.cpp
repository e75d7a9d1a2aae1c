/*
 * Keeps the host's pages as properties of the application object and colours text images for
 * drawing. The page setters build on one another: setting the main or sub page also sets the
 * current page, and a null page falls back to the main one. Text drawing first turns the indexed
 * image into a coloured one with alpha and then paints it as a brush.
 */
#include "screenpages.h"

#include <QCoreApplication>
#include <QDebug>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

const char *const CurrentPage = "currentScreenPage";
const char *const MainPage = "currentMainScreenPage";
const char *const SubPage = "currentSubScreenPage";

// Without an application object, with the property unset, or after the page was deleted, this
// gives null.
QWidget *page(const char *property)
{
    QCoreApplication *app = QCoreApplication::instance();
    return app ? app->property(property).value<QPointer<QWidget>>().data() : nullptr;
}

// Null removes the property.
void setPage(const char *property, QWidget *widget)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(property, widget ? QVariant::fromValue(QPointer<QWidget>(widget)) : QVariant());
}

} // namespace

QWidget *hmiGetCurrentScreenPage()
{
    return page(CurrentPage);
}

QWidget *hmiGetCurrentMainScreenPage()
{
    return page(MainPage);
}

QWidget *hmiGetCurrentSubScreenPage()
{
    QWidget *sub = page(SubPage);
    if (sub) {
        qDebug() << "-------------" << Q_FUNC_INFO << static_cast<void *>(sub);
        qDebug() << "-------------" << Q_FUNC_INFO << static_cast<void *>(sub) << sub;
    }
    return sub;
}

void hmiSetCurrentScreenPage(QWidget *widget)
{
    QWidget *current = widget ? widget : hmiGetCurrentMainScreenPage();
    // The current page is always present, null when there is no page at all.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(CurrentPage, QVariant::fromValue(QPointer<QWidget>(current)));
}

void hmiSetCurrentSubScreenPage(QWidget *widget)
{
    qDebug() << "-------------" << Q_FUNC_INFO << __LINE__ << widget;
    hmiSetCurrentScreenPage(widget);
    setPage(SubPage, widget);
}

// The main page must be stored before the last call: closing the sub page makes the stored main
// page current. With a null widget the first call still picks the old main page, and only the last
// one sets the current page to null.
void hmiSetCurrentMainScreenPage(QWidget *widget)
{
    hmiSetCurrentScreenPage(widget);
    setPage(MainPage, widget);
    hmiSetCurrentSubScreenPage(nullptr);
}

QImage hmiTextImageInColour(const QImage &image, QColor colour)
{
    QImage coloured(image.size(), QImage::Format_ARGB32);
    coloured.fill(Qt::transparent);
    const QVector<QRgb> table = image.colorTable();
    for (int y = 0; y < image.height(); ++y) {
        const uchar *indices = image.constScanLine(y);
        auto *out = reinterpret_cast<QRgb *>(coloured.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // An index beyond the colour table has no colour, so its pixel stays transparent.
            if (indices[x] >= table.size())
                continue;
            const QRgb rgb = table.at(indices[x]);
            // The plain average decides the alpha: pure red gives 255 / 3 = 85 and so alpha 170,
            // mid grey 128 gives 127.
            const int grey = (qRed(rgb) + qGreen(rgb) + qBlue(rgb)) / 3;
            if (grey == 255)
                continue;
            QColor pixel = colour;
            pixel.setAlpha(255 - grey);
            out[x] = pixel.rgba();
        }
    }
    return coloured;
}

void hmiDrawTextImage(QImage &image, QColor colour, QPainter &painter, int x, int y)
{
    // The conversion reads each scan line as one index byte per pixel, which holds only for this
    // format.
    if (image.isNull() || image.format() != QImage::Format_Indexed8)
        return;
    const QImage coloured = hmiTextImageInColour(image, colour);
    const QPainter::CompositionMode mode = painter.compositionMode();
    // The alpha has to blend whatever mode the caller uses; that mode is put back afterwards.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QBrush brush(coloured);
    // A brush tiles from the painter's origin. Without the shift, a 3-pixel-wide image drawn at x
    // = 4 would begin with its column 4 % 3 = 1.
    brush.setTransform(brush.transform().translate(x, y));
    painter.fillRect(QRect(x, y, image.width(), image.height()), brush);
    painter.setCompositionMode(mode);
}
