// How the phasor diagram paints: its dial, then the six arrows and their
// labels.

#include "ktfrm.h"

#include "kcompileddata.h"
#include "kthemedbackground.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor DialCircleColor(0xff, 0xff, 0xff);
const QColor SpokeColor(0x80, 0x80, 0x80);

// A rectangle of `size` whose centre is `centre`.
QRectF centredRect(const QPointF &centre, const QSizeF &size)
{
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

} // namespace

// Draws in layers: picture or dial, then the arrows, then the labels. The arrow loop also collects
// the label rectangles, in the same order as the arrows, so that one index serves both lists.
void KTfrm::paintEvent(QPaintEvent *)
{
    if (m_restored) {
        startBlinkTimers();
        m_restored = false;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The pool is asked once per index. If it yields a null pixmap, the test below falls back to
    // the dial.
    if (m_pictureIndex >= 0) {
        m_picture = KCompiledData::getInstance()->getQPixmap(m_pictureIndex);
        m_pictureIndex = -1;
    }
    // Source and target are the same rectangle, so the picture is cut to the widget, not stretched
    // to it.
    if (!m_picture.isNull())
        painter.drawPixmap(rect(), m_picture, rect());
    else
        drawBackground(&painter);

    // Integer halves, as in drawBackground: a width of 101 gives 50 in both, which keeps the
    // arrows on the dial's centre.
    const QPointF centre(width() / 2, height() / 2);
    const int w = currentLinePen().pen().width();
    const QFontMetrics metrics(font());
    const QVector<PhasorGeometry::Phasor> arrows =
        PhasorGeometry::phasors(m_values, PhasorGeometry::dialRadius(size()));
    QVector<QRectF> labelRects;
    for (const PhasorGeometry::Phasor &arrow : arrows) {
        // Without save and restore, each arrow's shift and turn would add to those of the arrow
        // before.
        painter.save();
        painter.setPen(QPen(arrow.color, 2 * w, Qt::SolidLine));
        painter.setBrush(arrow.color);
        painter.translate(centre);
        // QPainter turns clockwise for positive degrees, so the minus sign makes angles grow
        // anticlockwise, as the dial's numbers do. Angle 0 turns by -90, which swings a path lying
        // along +y to the right, where the dial has its 0; angle 90 turns by -180, to the top.
        painter.rotate(-(arrow.angle + 90));
        painter.drawPath(PhasorGeometry::vectorPath(arrow.length));
        painter.restore();
        const QSizeF textSize = metrics.boundingRect(arrow.label).size();
        labelRects << centredRect(PhasorGeometry::labelCentre(centre, arrow, textSize.width()), textSize);
    }
    if (!m_displayLabel)
        return;
    // A second pass, so that no arrow is painted over a label.
    for (int index = 0; index < arrows.size(); ++index) {
        painter.setPen(arrows.at(index).color);
        painter.drawText(labelRects.at(index), Qt::AlignCenter, arrows.at(index).label);
    }
}

// Uses the same dialRadius(size()) as the arrows, so both share one scale. It leaves its own pen
// and brush on the painter; the arrow loop sets its own.
void KTfrm::drawBackground(QPainter *painter)
{
    const QRect widgetRect = rect();
    const KThemedLook look{currentFillBrush(), currentLinePen(), frameStyleOption()};
    KThemedPainting::paintBackground(*painter, widgetRect, look, false);
    if (look.frame.frameDrawing == KStyleOptionFrameV3::OptionDrawing)
        KThemedPainting::paintFrame(*painter, widgetRect, look);

    const int w = look.lineWidth();
    const QBrush fill = KThemedPainting::brushFor(look.fill, widgetRect);
    const QPen line = KThemedPainting::penFor(look.line, widgetRect);
    const int cx = width() / 2;
    const int cy = height() / 2;
    const double radius = PhasorGeometry::dialRadius(size());
    const QPointF centre(cx, cy);

    QPen circlePen = line;
    circlePen.setColor(DialCircleColor);
    circlePen.setWidth(w);
    painter->setPen(circlePen);
    painter->setBrush(fill);
    // Both circles are filled, so the outer one comes first: drawn later, an opaque fill would
    // hide the dashed inner one.
    painter->drawEllipse(centre, radius, radius);
    circlePen.setStyle(Qt::DashLine);
    painter->setPen(circlePen);
    painter->drawEllipse(centre, radius / 2, radius / 2);

    QPen spokePen = line;
    spokePen.setColor(SpokeColor);
    spokePen.setWidth(w);
    // Truncation ends a spoke less than a pixel inside the circle: a radius of 87.6 gives 87.
    const int spoke = int(radius);
    for (int degrees = 0; degrees < 360; degrees += 30) {
        spokePen.setStyle(degrees % 90 == 0 ? Qt::SolidLine : Qt::DashLine);
        painter->setPen(spokePen);
        painter->drawLine(centre, centre + PhasorGeometry::PolarToRectangular(spoke, -degrees));
    }

    painter->setPen(KThemedPainting::penFor(currentFontPen(), widgetRect));
    const QFontMetrics metrics(font());
    // The side names the edge of the text box that lies on the anchor, so the text grows away from
    // the dial. Centring first settles the other direction. With cx 100 and radius 80, the box of
    // "0" starts at x = 188 and is centred on cy.
    auto scaleText = [&](const QString &text, const QPointF &anchor, Qt::Alignment side) {
        const QSizeF size = metrics.boundingRect(text).size();
        QRectF box(QPointF(), size);
        box.moveCenter(anchor);
        if (side & Qt::AlignLeft)
            box.moveLeft(anchor.x());
        else if (side & Qt::AlignRight)
            box.moveRight(anchor.x());
        else if (side & Qt::AlignTop)
            box.moveTop(anchor.y());
        else
            box.moveBottom(anchor.y());
        painter->drawText(box, Qt::AlignCenter, text);
    };
    scaleText(QStringLiteral("0"), QPointF(cx + radius + 8, cy), Qt::AlignLeft);
    scaleText(QStringLiteral("90"), QPointF(cx, cy - radius), Qt::AlignBottom);
    scaleText(QStringLiteral("180"), QPointF(cx - radius - 8, cy), Qt::AlignRight);
    scaleText(QStringLiteral("270"), QPointF(cx, cy + radius), Qt::AlignTop);
}
