/*
 * Draws the parts once into a transparent image at device resolution and scans its alpha values to
 * decide how later paints work: they either copy the picture or call the draw function again. The
 * look stored at the last render is the key, and a differing one brings a new render.
 */
#include "framepartscache.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

bool FrameLook::operator==(const FrameLook &other) const
{
    return size == other.size && pixelRatio == other.pixelRatio && lineWidth == other.lineWidth
        && glass == other.glass && gradient == other.gradient && style == other.style && fill == other.fill
        && line == other.line && frame == other.frame && frame.frameShape == other.frame.frameShape
        && frame.state == other.frame.state && frame.description == other.frame.description
        && direction == other.direction && font == other.font;
}

void FramePartsCache::paint(QPainter &painter, const QWidget *widget, const FrameLook &look, const Draw &draw)
{
    if (!m_valid || m_look != look)
        render(widget, look, draw);
    if (m_exact)
        painter.drawPixmap(0, 0, m_picture);
    else
        draw(painter);
}

void FramePartsCache::render(const QWidget *widget, const FrameLook &look, const Draw &draw)
{
    // Look and flag are stored whatever the pixel scan finds, so a look that fails it is
    // remembered too, and later paints call draw directly without rendering again.
    m_look = look;
    m_valid = true;
    QImage picture(look.size * look.pixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(look.pixelRatio);
    // A new QImage holds undefined pixels, which the alpha scan below would otherwise read.
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&picture);
        // As a painter on the widget starts: its font, pen, background and
        // direction.
        painter.setFont(widget->font());
        painter.setPen(widget->palette().color(widget->foregroundRole()));
        painter.setBackground(widget->palette().brush(widget->backgroundRole()));
        painter.setLayoutDirection(widget->layoutDirection());
        draw(painter);
    }
    bool untouchedOrCovered = true;
    for (int y = 0; y < picture.height() && untouchedOrCovered; ++y) {
        const auto *pixel = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int alpha = qAlpha(pixel[x]);
            if (alpha != 0 && alpha != 255) {
                untouchedOrCovered = false;
                break;
            }
        }
    }
    m_exact = untouchedOrCovered;
    m_picture = m_exact ? QPixmap::fromImage(picture) : QPixmap();
}
