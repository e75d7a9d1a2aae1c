#include "glossyeffects.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

const QColor shade(0, 0, 0, 30);

int midX(const QRect &r)
{
    return (r.left() + r.right()) / 2;
}

int midY(const QRect &r)
{
    return (r.top() + r.bottom()) / 2;
}

// A band between two inclusive corners.
QRect band(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QLinearGradient fading(int x1, int y1, int x2, int y2, const QColor &from)
{
    QLinearGradient gradient(x1, y1, x2, y2);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, Qt::transparent);
    return gradient;
}

} // namespace

SpecialEffectsDrawingInterface::~SpecialEffectsDrawingInterface() = default;

void SpecialEffectsDrawingInterface::drawShadow(QPainter &painter, const QRect &r)
{
    const QLinearGradient left = fading(r.left() + 3, midY(r), r.left() + 11, midY(r), shade);
    painter.setBrush(left);
    painter.fillRect(band(r.left() + 2, r.top() + 2, r.left() + 11, r.bottom() - 2), left);
    const QLinearGradient right = fading(r.right() - 4, midY(r), r.right() - 12, midY(r), shade);
    painter.setBrush(right);
    painter.fillRect(band(r.right() - 12, r.top() + 2, r.right() - 3, r.bottom() - 2), right);
}

void SpecialEffectsDrawingInterface::drawBarShadow(QPainter &painter, const QRect &r)
{
    QLinearGradient left(r.left() + 3, midY(r), r.left() + 21, midY(r));
    left.setColorAt(0, Qt::transparent);
    left.setColorAt(0.5, shade);
    left.setColorAt(1, Qt::transparent);
    painter.fillRect(band(r.left() + 2, r.top() + 2, r.left() + 21, r.bottom() - 2), left);
    painter.fillRect(band(r.right() - 22, r.top() + 2, r.right() - 3, r.bottom() - 2),
                     fading(r.right() - 4, midY(r), r.right() - 22, midY(r), shade));
}

void SpecialEffectsDrawingInterface::drawLinearGradient(QPainter &painter, const QRect &r)
{
    const int h2 = (r.bottom() - r.top() + 1) / 2;
    QLinearGradient upper(midX(r), r.top() + h2, midX(r), r.top());
    upper.setColorAt(0, Qt::transparent);
    upper.setColorAt(1, QColor(255, 255, 255, 170));
    painter.setBrush(upper);
    painter.fillRect(band(r.left(), r.top(), r.right(), r.top() + h2), upper);
    const int q = (h2 + 1) / 4;
    const QLinearGradient lower =
        fading(midX(r), r.bottom() - 1, midX(r), r.bottom() - q, QColor(255, 255, 255, 100));
    painter.setBrush(lower);
    painter.fillRect(band(r.left(), r.bottom() - q, r.right(), r.bottom() - 1), lower);
}

void SpecialEffectsDrawingInterface::drawRadialGradient(QPainter &painter, const QRect &r)
{
    // Centred on the size alone: the rectangle's position does not move it.
    const int w2 = r.width() / 2;
    const int h2 = r.height() / 2;
    QRadialGradient glow(w2, h2, 2 * w2 - h2);
    glow.setColorAt(0, QColor(255, 255, 255, 170));
    glow.setColorAt(1, Qt::transparent);
    painter.fillRect(r, glow);
}

void SpecialEffectsDrawingInterface::drawHighlight(QPainter &painter, const QRect &r)
{
    QLinearGradient highlight(midX(r), r.top() + 1, midX(r), r.top() + 6);
    highlight.setColorAt(0, Qt::white);
    highlight.setColorAt(1, QColor(255, 255, 255, 128));
    painter.fillRect(band(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 6), highlight);
}
