// The dial's painting: the face (background, range arc, scale, frame and
// highlight), which a compiled dial carries as its static image, and the
// value label, needle and knob drawn over it at run time.

#include "kdialwidget.h"

#include "abstracti18nengine.h"
#include "kcompileddata.h"
#include "kdialneedle.h"
#include "kthemedbackground.h"
#include "themepaint.h"

#include <QPainter>
#include <QtMath>

#include <cmath>

namespace {

// Left, top, width and height each rounded, as the theme wants its rectangles.
QRect rounded(const QRectF &rect)
{
    // The right edge is not rounded by itself: x 0.4 and width 10.4 give 0 and 10, although the
    // edge lies at 10.8.
    return QRect(qRound(rect.x()), qRound(rect.y()), qRound(rect.width()), qRound(rect.height()));
}

QRectF inset(const QRectF &rect, double by)
{
    return rect.adjusted(by, by, -by, -by);
}

double cornerSize(const QRectF &rect, int corner)
{
    // Corner 0 serves the fill and the outer frame line, 1 the inner frame line. A width of 200
    // gives 10 or 7.6.
    return rect.width() * (corner == 0 ? 0.05 : 0.038);
}

// The quarter outline turned over about the lines through the centre.
QPainterPath mirrored(const QPainterPath &path, const QRectF &rect, double sx, double sy)
{
    // QTransform applies the last call first: the centre moves to the origin, the path is flipped,
    // then moved back. With the centre at x = 100 and sx = -1, a point at 150 lands at 50.
    const QPointF c = rect.center();
    QTransform flip;
    flip.translate(c.x(), c.y());
    flip.scale(sx, sy);
    flip.translate(-c.x(), -c.y());
    return flip.map(path);
}

bool isPixmapTexture(const KBrush &brush)
{
    return brush.type() == 3;
}

} // namespace

// ---- outlines and face rectangles -------------------------------------------

QPainterPath KDialWidget::getHalfPath(const QRectF &f, int corner)
{
    // Arc angles run counterclockwise from the right, so the path goes from the right end over the
    // top to the left, then around two small corners. The flat edge lies b below the centre, which
    // keeps the pivot inside the face: 200 wide gives an edge 10 below it.
    const double b = cornerSize(f, corner);
    const QPointF c = f.center();
    QPainterPath path;
    path.moveTo(f.x() + f.width(), c.y());
    path.arcTo(f, 0, 180);
    path.arcTo(QRectF(f.x(), c.y() - b, 2 * b, 2 * b), 180, 90);
    path.lineTo(f.x() + f.width() - b, c.y() + b);
    path.arcTo(QRectF(f.x() + f.width() - 2 * b, c.y() - b, 2 * b, 2 * b), 270, 90);
    path.closeSubpath();
    return path;
}

// The same outline as getHalfPath with the sweeps negated: the large arc runs through the bottom
// and the flat edge lies b above the centre.
QPainterPath KDialWidget::getHalfPathLower(const QRectF &f, int corner)
{
    const double b = cornerSize(f, corner);
    const QPointF c = f.center();
    QPainterPath path;
    path.moveTo(f.x() + f.width(), c.y());
    path.arcTo(f, 0, -180);
    path.arcTo(QRectF(f.x(), c.y() - b, 2 * b, 2 * b), 180, -90);
    path.lineTo(f.x() + f.width() - b, c.y() - b);
    path.arcTo(QRectF(f.x() + f.width() - 2 * b, c.y() - b, 2 * b, 2 * b), 90, -90);
    path.closeSubpath();
    return path;
}

// The upper right quarter, extended by b past the centre on both straight sides so that the pivot
// stays inside. For a 200 pixel square at the origin it covers x from 90 to 200 and y from 0 to
// 110.
QPainterPath KDialWidget::getQuarterPath(const QRectF &f, int corner)
{
    const double b = cornerSize(f, corner);
    const QPointF c = f.center();
    QPainterPath path;
    path.moveTo(f.x() + f.width(), c.y());
    path.arcTo(f, 0, 90);
    path.arcTo(QRectF(c.x() - b, f.y(), 2 * b, 2 * b), 90, 90);
    path.lineTo(c.x() - b, c.y());
    path.arcTo(QRectF(c.x() - b, c.y() - b, 2 * b, 2 * b), 180, 90);
    path.lineTo(f.x() + f.width() - b, c.y() + b);
    path.arcTo(QRectF(f.x() + f.width() - 2 * b, c.y() - b, 2 * b, 2 * b), 270, 90);
    path.closeSubpath();
    return path;
}

// `rect` must be the square of the full circle, not the bounds of the quarter, because the flip
// turns about its centre.
QPainterPath KDialWidget::getQuarterPathUpperLeft(const QRectF &rect, int corner)
{
    return mirrored(getQuarterPath(rect, corner), rect, -1, 1);
}

QPainterPath KDialWidget::getQuarterPathLowerLeft(const QRectF &rect, int corner)
{
    return mirrored(getQuarterPath(rect, corner), rect, -1, -1);
}

QPainterPath KDialWidget::getQuarterPathLowerRight(const QRectF &rect, int corner)
{
    return mirrored(getQuarterPath(rect, corner), rect, 1, -1);
}

// Keeps 7% of the width beyond the centre line, as room for the pivot: a 200 pixel square gives a
// height of 114, with the centre at 100.
QRectF KDialWidget::getHalfSquare(const QRectF &b)
{
    return QRectF(b.x(), b.y(), b.width(), 0.57 * b.width());
}

QRectF KDialWidget::getHalfSquareLower(const QRectF &b)
{
    return QRectF(b.x(), b.y() + 0.43 * b.width(), b.width(), 0.57 * b.width());
}

// The quarter reaches 7% of the width past the centre on its two inner sides. For a square of 200
// the side is 114, starting at 0 or at 86.
QRectF KDialWidget::getQuarterSquare(const QRectF &b) const
{
    const double w = b.width();
    const double side = 0.57 * w;
    const double h = b.height() - 0.43 * w;
    switch (m_shape) {
    case QuarterUpperRight:
        return QRectF(b.x() + 0.43 * w, b.y(), side, h);
    case QuarterUpperLeft:
        return QRectF(b.x(), b.y(), side, h);
    case QuarterLowerRight:
        return QRectF(b.x() + 0.43 * w, b.y() + 0.43 * w, side, h);
    case QuarterLowerLeft:
        return QRectF(b.x(), b.y() + 0.43 * w, side, h);
    default:
        return b;
    }
}

// Circle shapes keep the full square, since faceOutline does the cutting for them and needs the
// true centre. A shape value outside the enum's range gives a null rectangle.
QRectF KDialWidget::faceRect(const QRectF &square) const
{
    switch (m_shape) {
    case HalfSquare:
        return getHalfSquare(square);
    case HalfSquareLower:
        return getHalfSquareLower(square);
    case QuarterUpperRight:
    case QuarterUpperLeft:
    case QuarterLowerRight:
    case QuarterLowerLeft:
        return getQuarterSquare(square);
    default:
        return m_shape >= FullCircle && m_shape <= QuarterLowerLeft ? square : QRectF();
    }
}

// `corner` matters only to half and quarter circles, `cornerBase` only to the square shapes, where
// m_roundCap is a percentage of it: 10 with a base of 200 rounds by 20. An unknown shape yields an
// empty path, so nothing is drawn.
QPainterPath KDialWidget::faceOutline(const QRectF &rect, int corner, double cornerBase) const
{
    QPainterPath path;
    switch (m_shape) {
    case FullCircle:
        path.addEllipse(rect);
        return path;
    case HalfCircle:
        return getHalfPath(rect, corner);
    case HalfCircleLower:
        return getHalfPathLower(rect, corner);
    case QuarterCircle:
        return getQuarterPath(rect, corner);
    case QuarterCircleUpperLeft:
        return getQuarterPathUpperLeft(rect, corner);
    case QuarterCircleLowerLeft:
        return getQuarterPathLowerLeft(rect, corner);
    case QuarterCircleLowerRight:
        return getQuarterPathLowerRight(rect, corner);
    case FullSquare:
    case HalfSquare:
    case HalfSquareLower:
    case QuarterUpperRight:
    case QuarterUpperLeft:
    case QuarterLowerRight:
    case QuarterLowerLeft: {
        const double radius = m_roundCap * cornerBase / 100;
        path.addRoundedRect(rect, radius, radius);
        return path;
    }
    default:
        return path;
    }
}

// ---- the face ---------------------------------------------------------------

void KDialWidget::startPaint(QPainter *painter)
{
    // The order counts beyond what covers what: drawBackground stores the brush that drawReflect
    // tests at the end. Label, needle and knob are left out because paintEvent draws them over the
    // finished image.
    QFont font = this->font();
    font.setStyleStrategy(QFont::PreferAntialias);
    painter->setFont(font);
    drawBackground(painter);
    drawGradient(painter);
    drawScale(painter);
    drawFrame(painter);
    drawReflect(painter);
}

void KDialWidget::drawBackground(QPainter *painter)
{
    painter->setPen(Qt::NoPen);
    if (!colorTheme()) {
        painter->fillRect(contentsRect(), m_backgroundBrush);
        return;
    }
    QRectF face = faceRect(boundingRect());
    // The unthemed branch above fills with the brush as it was set; from here on the theme
    // replaces it, and the new brush stays in the member for drawReflect.
    const double p = ThemePaint::qtPen(this, currentLinePen(), rounded(face)).widthF();
    // Without a line the face fills the whole widget.
    m_backgroundBrush = ThemePaint::qtBrush(this, currentFillBrush(), p == 0 ? contentsRect() : rounded(face));
    painter->setBrush(m_backgroundBrush);
    if (p == 0) {
        painter->drawRect(contentsRect());
        return;
    }
    // Ends the fill on the centre line of the frame, the same path drawFrame strokes with corner
    // 0, so no gap shows between them.
    face = inset(face, p / 2);
    painter->drawPath(faceOutline(face, 0, face.width()));
}

void KDialWidget::drawGradient(QPainter *painter)
{
    // Subtracting in double keeps extreme limits from overflowing. An empty range leaves here,
    // since the angles below divide by it.
    const double range = double(m_maximum) - m_minimum;
    if (m_drawStyle == None || range == 0)
        return;
    const QRectF square = boundingRect();
    const double radius = square.width() / 2;
    // Leaves an arc whose radius is m_gradientPortion of the dial's; the pen width then spreads
    // evenly to both sides of it.
    const QRectF arc = inset(square, (1 - m_gradientPortion) * radius);
    const int width = int(radius * m_gradientWidth);
    const int n = m_usedSegments;
    painter->save();
    if (m_drawStyle == Gradient) {
        // Dial angles run clockwise from the top, Qt's counterclockwise from the right, hence 450
        // minus the angle. The gradient begins at the maximum and runs back to the minimum. With
        // start 225 and span 270 it begins at -45, the lower right.
        QConicalGradient gradient(square.center(), 450 - m_start - m_span);
        const QColor last = m_segmentColors[n - 1];
        gradient.setColorAt(0, last);
        gradient.setColorAt(1, last);
        // A full turn keeps the first colour apart from the last one.
        const double turn = m_span == 360 ? 359 : m_span;
        // Position turn / 360 is the minimum, so the first colour sits there. With a span of 360
        // it would fall on position 1 and replace the last colour set above.
        gradient.setColorAt(turn / 360, m_segmentColors[0]);
        for (int k = 0; k < n - 1; ++k) {
            const int middle = (m_segments[k].start + m_segments[k].end) / 2;
            // Each colour but the last is placed at the middle of its segment, measured back from
            // the maximum. For 0 to 100, a span of 270 and a middle of 50 this is 50 * 270 / 360 /
            // 100 = 0.375.
            const double position = (m_maximum - middle) * turn / 360 / range;
            if (position >= 0 && position <= 1)
                gradient.setColorAt(position, m_segmentColors[k]);
        }
        painter->setPen(QPen(QBrush(gradient), width, Qt::SolidLine, Qt::FlatCap));
        // drawArc counts in sixteenths of a degree, and a negative sweep runs clockwise, from
        // minimum to maximum.
        painter->drawArc(arc, int((450 - m_start) * 16), int(-m_span * 16));
    } else {
        for (int k = 0; k < n; ++k) {
            // A single segment covers the whole range whatever its own limits are. Segments that
            // are empty or reversed are skipped below.
            const double a = n == 1 ? m_minimum : m_segments[k].start;
            const double e = n == 1 ? m_maximum : m_segments[k].end;
            if (e <= a)
                continue;
            painter->setPen(QPen(m_segmentColors[k], width, Qt::SolidLine, Qt::FlatCap));
            painter->drawArc(arc, int((450 - m_start - (a - m_minimum) * m_span / range) * 16),
                             int(-(e - a) * m_span / range * 16));
        }
    }
    painter->restore();
}

void KDialWidget::drawTickLabel(QPainter &painter, const QRectF &box, int value)
{
    // drawScale measures horizontal labels with the same shiftedString call, so the box it tests
    // for overlap fits the text drawn here.
    painter.drawText(box, Qt::AlignCenter, shiftedString(value, m_decimalShift, m_removedDigits));
}

void KDialWidget::drawScale(QPainter *painterPointer)
{
    QPainter &painter = *painterPointer;
    const QVector<ScaleTick> ticks = scaleTicks();
    if (ticks.isEmpty() || (!m_showScale && !m_showTagText))
        return;
    const QRectF square = boundingRect();
    const double radius = square.width() / 2;
    const double angleStep = m_span / (double(m_maximum) - m_minimum);
    // Stored in the member because drawLabel falls back to it when the text has no colour of its
    // own.
    if (colorTheme())
        m_foreground = ThemePaint::qtPen(this, currentFontPen(), rounded(square)).color();
    QPen pen(m_foreground);
    pen.setCosmetic(true);
    painter.save();
    painter.setPen(pen);
    painter.translate(square.center());

    struct Label
    {
        QPointF point;
        int value;
    };
    QVector<Label> labels;
    // A box centred m_tagPortion of the radius above the origin. The painter is turned to the tick
    // when it is used, so the text follows the tangent.
    const QRectF tangentBox(-radius / 4, -radius * m_tagPortion - radius / 4, radius / 2, radius / 2);
    const int last = ticks.size() - 1;
    auto label = [&](int i, double angle) {
        if (!m_showTagText)
            return;
        if (m_tagLayout == Horizontal) {
            const double a = qDegreesToRadians(angle);
            const double r = radius * m_tagPortion;
            // Only collected here, since the painter is rotated at this point and these texts must
            // stand upright. The angle is clockwise from the top: 90 degrees gives (r, 0), to the
            // right of the centre.
            labels.append({QPointF(r * std::sin(a), -r * std::cos(a)), ticks[i].value});
            return;
        }
        // A tangent label that would crowd the end label gives way.
        if (i == last - 1 && qint64(ticks[last].value) - ticks[i].value <= m_subStep)
            return;
        drawTickLabel(painter, tangentBox, ticks[i].value);
    };
    auto tick = [&](bool main) {
        if (!m_showScale)
            return;
        const double start = main ? m_mainStart : m_subStart;
        const double length = main ? 0.1 : 0.05;
        // The line runs outward along the negative y axis of the turned painter. With radius 100
        // and a main start of 0.8 it goes from -80 to -90.
        painter.drawLine(QPoint(0, int(-radius * start)), QPoint(0, int(-radius * (start + length))));
    };

    painter.save();
    painter.rotate(m_start);
    double angle = m_start;
    tick(true);
    label(0, angle);
    for (int i = 1; i < ticks.size(); ++i) {
        // Turns add up, so each is only the distance from the previous tick. `angle` must follow
        // the painter's rotation step by step, as horizontal labels are placed by it. At 2.7
        // degrees per unit, going from 0 to 10 turns by 27.
        const double turn = (double(ticks[i].value) - ticks[i - 1].value) * angleStep;
        painter.rotate(turn);
        angle += turn;
        switch (ticks[i].kind) {
        case ScaleTick::Main:
        case ScaleTick::EndMain:
            tick(true);
            label(i, angle);
            break;
        case ScaleTick::Sub:
            tick(false);
            break;
        case ScaleTick::EndSub:
            tick(false);
            label(i, angle);
            break;
        case ScaleTick::EndMark:
            label(i, angle);
            break;
        }
    }
    painter.restore();

    // Tested only when there is a single label; with more, the first label drawn replaces it
    // before the last one is checked.
    QRectF previous(-radius / 4, -radius / 10, radius / 2, radius / 2);
    const QFontMetrics metrics(font());
    for (int i = 0; i < labels.size(); ++i) {
        QRectF box = metrics.boundingRect(shiftedString(labels[i].value, m_decimalShift, m_removedDigits));
        box.moveCenter(labels[i].point);
        // The last label gives way to the one before it.
        if (i == labels.size() - 1 && box.intersects(previous))
            break;
        drawTickLabel(painter, box, labels[i].value);
        previous = box;
    }
    painter.restore();
}

void KDialWidget::drawFrame(QPainter *painter)
{
    const QRectF square = boundingRect();
    painter->save();
    KPen line = currentLinePen();
    // Taken even without a colour theme, because a textured line still needs this pen for its
    // strokes below.
    QPen themed = ThemePaint::qtPen(this, line, rounded(square));
    const bool textured = isPixmapTexture(line.brush());
    double d = square.width() / 2 * m_frameWidth;
    if (colorTheme()) {
        m_frameTail = themed.color();
        // A black line gets a plain white head. Otherwise the lightened brush goes through the
        // theme once more, and `themed` keeps that lighter pen for the texture strokes too. Both
        // colours stay in members, since drawKnob uses them for its rim.
        if (m_frameTail == QColor(Qt::black)) {
            m_frameHead = Qt::white;
        } else {
            KBrush lighter = line.brush();
            lighter.setKColor(lighter.color().lighter(150).lighter(150));
            line.setKBrush(lighter);
            themed = ThemePaint::qtPen(this, line, rounded(square));
            m_frameHead = themed.color();
        }
        d = themed.widthF();
    }
    QRectF frame = inset(square, d / 2);
    // Square shapes are cut down to their face before the inset; half and quarter circles keep the
    // full square, because their outline is built around its centre.
    if (m_shape == HalfSquare || m_shape == HalfSquareLower || m_shape >= QuarterUpperRight)
        frame = inset(faceRect(square), d / 2);
    // Copies, so that the transparency for textures does not reach the knob's rim.
    QColor head = m_frameHead;
    QColor tail = m_frameTail;
    if (textured) {
        head.setAlpha(100);
        tail.setAlpha(100);
    }
    // Leaves only after the frame colours are stored, as the knob needs them even when no frame is
    // drawn.
    if (d <= 0) {
        painter->restore();
        return;
    }
    painter->setBrush(Qt::NoBrush);
    // Two opposite gradients make the bevel: the outer line runs from head to tail, the inner one
    // from tail to head.
    QLinearGradient outward(frame.topLeft(), frame.bottomRight());
    outward.setColorAt(0, head);
    outward.setColorAt(1, tail);
    QLinearGradient inward(frame.topLeft(), frame.bottomRight());
    inward.setColorAt(0, tail);
    inward.setColorAt(1, head);
    const QPen outer(QBrush(outward), d, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen inner(QBrush(inward), d / 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);

    // A textured line shows through the half-transparent bevel.
    auto texture = [&](const QPainterPath &outline, const QPen &pen) {
        if (!textured)
            return;
        // Source mode replaces the pixels below instead of blending with them, so the bevel drawn
        // next mixes with the texture alone. The mode has to be set back before that stroke.
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->setPen(pen);
        painter->drawPath(outline);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    };
    QPainterPath outline = faceOutline(frame, 0, frame.width());
    texture(outline, themed);
    painter->setPen(outer);
    painter->drawPath(outline);

    // Moves the inner line onto the inner half of the outer one. With d = 20 the outline shifts by
    // 5.1 and its 10 pixel pen covers 0.1 to 10.1 inside the outer line's centre, whose own stroke
    // ends at 10.
    frame = inset(frame, 0.51 * d / 2);
    outline = faceOutline(frame, 1, frame.width());
    QPen halfTexture = themed;
    // The width is cut to a whole number: 3 gives 1, and anything below 2 gives 0, which Qt draws
    // as a one pixel line.
    halfTexture.setWidth(int(d / 2));
    texture(outline, halfTexture);
    painter->setPen(inner);
    painter->drawPath(outline);
    painter->restore();
}

void KDialWidget::drawReflect(QPainter *painter)
{
    const QRectF square = boundingRect();
    // Depends on the brush that drawBackground left in the member. width() is a whole number, so a
    // line thinner than one pixel counts as none here.
    if (m_backgroundBrush.style() == Qt::NoBrush
        || ThemePaint::qtPen(this, currentLinePen(), rounded(square)).width() == 0)
        return;
    const double w = square.width();
    // The light sits up and to the left of the centre: for a square of 300 it is 50 off each way
    // and fades out over a radius of 225.
    QRadialGradient shine(square.center() - QPointF(w / 6, square.height() / 6), 0.75 * w);
    shine.setColorAt(0, QColor(255, 255, 255, 85));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(shine);
    painter->drawPath(faceOutline(faceRect(square), 0, w));
    painter->restore();
}

// ---- run time ---------------------------------------------------------------

void KDialWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = boundingRect();
    painter.save();
    // The static image already holds frame and highlight, so label, needle and knob go on top of
    // it. In the live branch the needle lies under the frame, and the highlight covers everything.
    if (isStaticPainting() && hasStaticImage()) {
        painter.setPen(Qt::NoPen);
        // A texture brush starts at the widget's origin and repeats, so the picture fits only if
        // it has the widget's size.
        painter.setBrush(QBrush(getPixmap()));
        painter.drawRect(0, 0, width(), height());
        drawLabel(painter, square);
        drawNeedle(painter, square.center(), int(square.width() / 2));
        drawKnob(painter, square);
    } else {
        drawBackground(&painter);
        drawGradient(&painter);
        drawScale(&painter);
        drawLabel(painter, square);
        drawNeedle(painter, square.center(), int(square.width() / 2));
        drawFrame(&painter);
        drawKnob(painter, square);
        drawReflect(&painter);
    }
    painter.restore();
}

void KDialWidget::drawLabel(QPainter &painter, const QRectF &square)
{
    if (!m_useText)
        return;
    const int language = AbstractI18NEngine::findCurrentLocaleIndex(this);
    // The index is checked against the language count before it is used on m_text. Only the Text
    // style can be an image; other styles go on to draw labelText().
    if (m_labelStyle == Text && language >= 0 && language < armI18nString::Languages
        && m_text.isImageType(language)) {
        drawImageLabel(painter);
        return;
    }
    if (colorTheme()) {
        // A text record without a colour keeps the foreground colour.
        const QColor recorded = KCompiledData::getInstance()->getQColor(m_text.color[0]);
        if (recorded.isValid())
            m_foreground = recorded;
    }
    const double w = square.width();
    QRectF box(0, 0, w / 2, w / 2);
    // m_labelX and m_labelY are percentages of the square and give the centre of the text: 50 and
    // 75 in a 200 pixel square at the origin mean (100, 150).
    box.moveCenter(QPointF(square.x() + m_labelX * w / 100, square.y() + m_labelY * square.height() / 100));
    painter.save();
    painter.setFont(m_labelFont);
    painter.setPen(m_foreground);
    painter.drawText(box, Qt::AlignCenter, labelText());
    painter.restore();
}

void KDialWidget::drawImageLabel(QPainter &painter)
{
    const int language = AbstractI18NEngine::findCurrentLocaleIndex(this);
    // The image is fetched again only when the language changes, and a null result is kept as
    // well. Code that replaces m_text must therefore also reset m_imageLanguage, or the old image
    // stays.
    if (language != m_imageLanguage) {
        m_imageLabel = m_text.getImageText(language, KCompiledData::getInstance());
        m_imageLanguage = language;
    }
    if (m_imageLabel.isNull())
        return;
    KThemedPainting::drawTintedImage(painter, m_imageLabel, KCompiledData::getInstance()->getQColor(m_text.color[0]),
                                     m_text.pointX[0], m_text.pointY[0]);
}

void KDialWidget::drawNeedle(QPainter &painter, const QPointF &centre, int length)
{
    painter.save();
    painter.translate(centre);
    // From here the needle is drawn pointing straight up from the origin, and the rotation sets
    // its direction. A needle object gets the painter in this state, with the dial's radius as
    // length.
    painter.rotate(m_angle);
    if (m_needle) {
        m_needle->paintNeedle(&painter, length);
        painter.restore();
        return;
    }
    const QPointF tip(0, -0.7 * length);
    // This is integer division: length 100 gives a half width of 2, and below 40 it is 0, so the
    // triangle shrinks to a line. The dark stroke along the right edge is still drawn then.
    const QPointF right(length / 40, 0);
    QPainterPath needle;
    needle.moveTo(tip);
    needle.lineTo(-length / 40, 0);
    needle.lineTo(right);
    needle.closeSubpath();
    painter.setPen(QPen(QColor(255, 191, 191), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(QColor(255, 0, 0));
    painter.drawPath(needle);
    painter.setPen(QPen(QColor(191, 0, 0), 2));
    painter.drawLine(tip, right);
    painter.restore();
}

void KDialWidget::drawKnob(QPainter &painter, const QRectF &square)
{
    const double w = square.width();
    // The knob's radius is a share of the full width, not of the dial's radius: 0.05 of 200 gives
    // 10.
    const double r = w * m_knobPortion;
    const QRectF knob(square.center() - QPointF(r, r), QSizeF(2 * r, 2 * r));
    QLinearGradient outline(knob.topLeft(), knob.bottomRight());
    // Uses the colours drawFrame stored, which is why the live branch of paintEvent draws the
    // frame first.
    outline.setColorAt(0, m_frameHead);
    outline.setColorAt(1, m_frameTail);
    painter.setPen(QPen(QBrush(outline), w / 2 * 0.005, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (colorTheme()) {
        KBrush fill;
        fill.setKColor(KColor(12));
        painter.setBrush(ThemePaint::qtBrush(this, fill, rounded(knob)));
    } else {
        painter.setBrush(Qt::gray);
    }
    painter.drawEllipse(knob);
}
