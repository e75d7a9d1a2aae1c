#include "shapepaint.h"

#include "kbrush.h"
#include "kcolor.h"
#include "kgradient.h"
#include "kpen.h"

#include <QRect>

#include <memory>

namespace ShapePaint {

namespace {

// The base colours of the standard theme, by colour index modulo 12.
const QRgb StandardColors[12] = {
    0xff000000, 0xffffffff, 0xff808080, 0xffc0c0c0, 0xffff0000, 0xff00a000,
    0xff0000ff, 0xffffff00, 0xff00ffff, 0xffff00ff, 0xffff8000, 0xff004080,
};

} // namespace

QColor qtColor(const KColor &color)
{
    switch (color.getSpec()) {
    case KColor::ComponentType:
        return color.getColor();
    case KColor::IndexType:
    case KColor::LighterType:
    case KColor::DarkerType: {
        const int index = color.getIndex();
        QColor base = QColor::fromRgba(StandardColors[(index % 12 + 12) % 12]);
        if (color.getSpec() == KColor::LighterType)
            return base.lighter(100 + color.getFactor());
        if (color.getSpec() == KColor::DarkerType)
            return base.darker(100 + color.getFactor());
        return base;
    }
    case KColor::NullType:
        break;
    }
    return QColor();
}

QBrush qtBrush(const KBrush &brush, const QRect &rect)
{
    switch (brush.type()) {
    case KBrush::ColorType:
        return QBrush(qtColor(brush.color()));
    case KBrush::GradientType:
        if (const KGradient *gradient = brush.gradient()) {
            std::unique_ptr<QGradient> laid(gradient->gradient(rect));
            if (laid) {
                QGradientStops stops;
                for (const KGradientStop &stop : gradient->stops())
                    stops.append({stop.first, qtColor(stop.second)});
                laid->setStops(stops);
                return QBrush(*laid);
            }
        }
        return brush.brush();
    case KBrush::TextureType:
        return QBrush(brush.texture());
    case KBrush::TextureImageType:
        return QBrush(brush.textureImage());
    default:
        return brush.brush();
    }
}

QPen qtPen(const KPen &pen, const QRect &rect)
{
    QPen qt = pen.pen();
    qt.setBrush(qtBrush(pen.brush(), rect));
    return qt;
}

} // namespace ShapePaint
