/*
 * Builds a symbol's artwork from a recipe, fits it to the widget and draws it. The recipe's steps
 * fill one or two paths in natural-size units, which later changes leave alone. Resizing, flipping
 * and turning go into the shape transform instead, multiplied on the right so that each acts in
 * widget coordinates after what came before. Drawing maps the paths through it, for picture and
 * mask alike.
 */
#include "svgobject.h"

#include "kcompileddata.h"
#include "kdatastream.h"
#include "ksvg.h"
#include "symbolrecipe.h"
#include "themepaint.h"

#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

namespace {

// The artwork is fixed text written for the parser, so a parse never fails.
void parseInto(const char *data, QPainterPath &path)
{
    // The parser gets a reference to this string, so it needs a name that lives through the call.
    const QString text = QString::fromLatin1(data);
    ksvg::parsePathDataFast(QStringRef(&text), path);
}

QPainterPath parsedPath(const char *data)
{
    QPainterPath path;
    parseInto(data, path);
    return path;
}

QPolygonF parsedPolygon(const char *points)
{
    QPolygonF polygon;
    ksvg::parsePolygonNode(QString::fromLatin1(points), polygon);
    return polygon;
}

} // namespace

SVGObject::SVGObject(QWidget *parent)
    : KHandVector(parent)
{
}

SVGObject::~SVGObject() = default;

void SVGObject::build(const SymbolRecipe &recipe)
{
    setObjectName(QString::fromLatin1(recipe.objectName));
    QPainterPath *target = &m_path;
    for (const ArtworkStep &step : recipe.steps) {
        switch (step.kind) {
        case ArtworkStep::PathData:
            parseInto(step.text, *target);
            break;
        case ArtworkStep::OwnPath:
            target->addPath(parsedPath(step.text));
            break;
        case ArtworkStep::OwnClosedPath:
            target->addPath(parsedPath(step.text));
            target->closeSubpath();
            break;
        case ArtworkStep::Polygon:
            target->addPolygon(parsedPolygon(step.text));
            break;
        case ArtworkStep::Polyline:
            ksvg::parsePolylineDataFast(QString::fromLatin1(step.text), *target);
            break;
        case ArtworkStep::Rect:
            target->addRect(QRectF(step.x, step.y, step.width, step.height));
            break;
        case ArtworkStep::SecondPath:
            target = &m_secondPath;
            break;
        case ArtworkStep::Move:
            // Moves what the path holds so far; steps after it are added unmoved, so the order of
            // steps matters.
            target->translate(step.x, step.y);
            break;
        case ArtworkStep::MoveBoth:
            m_path.translate(step.x, step.y);
            m_secondPath.translate(step.x, step.y);
            break;
        }
    }
    // Painter paths start with the odd-even rule. Winding changes both paths, WindingFirstPath the
    // first one only.
    if (recipe.fill != SymbolRecipe::OddEven)
        m_path.setFillRule(Qt::WindingFill);
    if (recipe.fill == SymbolRecipe::Winding)
        m_secondPath.setFillRule(Qt::WindingFill);
    m_naturalSize = recipe.naturalSize;
}

void SVGObject::resizeEvent(QResizeEvent *event)
{
    if (m_skipResize) {
        m_skipResize = false;
        return;
    }
    if (transform().isIdentity()) {
        // First fit: artwork of 50 x 40 in a widget of 100 x 120 gets the scales 2 and 3. At
        // natural size the result is still the identity, and the next resize comes through here
        // again with the same outcome as the other branch.
        setTransform(QTransform::fromScale(double(width()) / m_naturalSize.width(),
                                           double(height()) / m_naturalSize.height()));
    } else {
        // No old size (a widget not shown yet) or an empty one gives no scale
        // to follow: the transform stays as it is.
        const QSize old = event->oldSize();
        if (old.width() <= 0 || old.height() <= 0)
            return;
        setTransform(transform()
                     * QTransform::fromScale(double(width()) / old.width(), double(height()) / old.height()));
    }
    transformChanged();
}

void SVGObject::FlipH()
{
    mirror(-1, 1);
}

void SVGObject::FlipV()
{
    mirror(1, -1);
}

void SVGObject::mirror(qreal sx, qreal sy)
{
    const qreal cx = width() * 0.5;
    const qreal cy = height() * 0.5;
    // The added matrix acts from right to left: centre to origin, scale, and back. In a width of
    // 100, FlipH takes x 10 to 90.
    setTransform(transform() * QTransform().translate(cx, cy).scale(sx, sy).translate(-cx, -cy));
    transformChanged();
}

void SVGObject::RotateR90()
{
    quarterTurn(90);
}

void SVGObject::RotateL90()
{
    quarterTurn(270);
}

void SVGObject::quarterTurn(qreal degrees)
{
    const int w = width();
    const int h = height();
    const qreal cx = w * 0.5;
    const qreal cy = h * 0.5;
    // With 200 x 100 the picture turns about (100, 50); the shift of (-50, 50) below then puts
    // that point at (50, 100), the centre of a 100 x 200 widget.
    QTransform turned = transform() * QTransform().translate(cx, cy).rotate(degrees).translate(-cx, -cy);
    // Carry the turned picture's centre to the centre of the turned widget.
    turned *= QTransform::fromTranslate(-(w - h) * 0.5, (w - h) * 0.5);
    setTransform(turned);
    // A square widget keeps its size, so no resize event comes to swallow.
    m_skipResize = w != h;
    // Transform and flag are set by now because a visible widget gets its resize event during
    // setGeometry.
    const QRect area = geometry();
    setGeometry((area.left() + area.right()) / 2 - h / 2, (area.top() + area.bottom()) / 2 - w / 2, h, w);
    transformChanged();
}

void SVGObject::transformChanged()
{
    resetRegion();
    update();
}

void SVGObject::drawContent(QPainter &painter, bool mask)
{
    if (!m_drawn)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen pen = ThemePaint::qtPen(this, linePen(), rect());
    const QBrush brush = ThemePaint::qtBrush(this, fillBrush(), rect());
    painter.setPen(mask ? maskPen(pen) : pen);
    painter.setBrush(mask ? maskBrush(brush) : brush);
    const QTransform mapping = transform();
    painter.drawPath(mapping.map(m_path));
    if (!m_secondPath.isEmpty())
        painter.drawPath(mapping.map(m_secondPath));
}

void SVGObject::compileDataExport(KDataStream &stream)
{
    stream << geometry() << objectName();
    QPixmap picture(size());
    // A new pixmap holds undefined pixels. Starting from transparent keeps the area around the
    // symbol clear, as render is not asked for the window background.
    picture.fill(QColor(0, 0, 0, 0));
    render(&picture, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
    stream << qint32(KCompiledData::getInstance()->getObjId(picture));
}

void SVGObject::initWidget(KDataStream &stream)
{
    QRect area;
    QString name;
    qint32 pictureIndex = -1;
    // The index is read only to move the stream past the record; this class draws from its paths.
    stream >> area >> name >> pictureIndex;
    setGeometry(area);
    setObjectName(name);
}
