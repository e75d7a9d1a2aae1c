/*
 * Provides the base behaviour of shapes: default colours, settings streams, a click mask cut to
 * the drawing, and the small handles used to drag points. Changes to size, pens or brushes call
 * resetRegion, because the mask depends on them. The next paint of a masked shape then runs
 * drawContent twice, once into a bitmap that becomes the mask and once onto the widget. The mask
 * helpers turn colours, brushes and pens into their two-colour forms for the first pass. A dragged
 * handle moves itself and then reports its tag.
 */
#include "shapewidget.h"

#include "kcontrolsupport.h"
#include "kdatastream.h"

#include <QBitmap>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>

namespace {
// The format version from which the settings stream carries the transform.
const int TransformVersion = 14;
} // namespace

ShapeWidget::ShapeWidget(QWidget *parent)
    : KColorThemeWidget(parent)
{
    KBrush fill;
    fill.setKColor(KColor(24));
    setFillBrush(fill);
    KBrush line;
    line.setKColor(KColor(12));
    KPen linePen;
    linePen.setKBrush(line);
    // During construction this runs ShapeWidget's own version, so an override in a subclass does
    // not see the default pens.
    setLinePen(linePen);
    KBrush font;
    font.setKColor(KColor(0));
    KPen fontPen;
    fontPen.setKBrush(font);
    setFontPen(fontPen);
}

void ShapeWidget::openEditMode(QWidget *)
{
    qDebug() << "ShapeWidget open Edit Mode";
}

void ShapeWidget::closeEditMode()
{
    qDebug() << "ShapeWidget close Edit Mode";
}

// The order and the version test must match widgetStreamImport, since the fields carry no names in
// the stream.
void ShapeWidget::widgetStreamExport(KDataStream &stream)
{
    stream << getControlName();
    writeThemeValues(stream);
    if (stream.KVersion() >= TransformVersion)
        stream << m_transform;
}

void ShapeWidget::widgetStreamImport(KDataStream &stream)
{
    QString controlName;
    stream >> controlName;
    setControlName(controlName);
    readThemeValues(stream);
    // An older stream holds no transform, and reading one would take bytes that belong to what
    // follows; m_transform keeps its value.
    if (stream.KVersion() >= TransformVersion)
        stream >> m_transform;
}

QString ShapeWidget::_widgetStreamExport()
{
    return KControlSupport::encodeSettings([this](KDataStream &stream) { widgetStreamExport(stream); });
}

void ShapeWidget::_widgetStreamImport(QString text)
{
    // The call is virtual, so fields a subclass adds are read too. The blink timers start
    // afterwards, when the new settings are in place.
    KControlSupport::decodeSettings(text, [this](KDataStream &stream) { widgetStreamImport(stream); });
    startBlinkTimers();
    update();
}

void ShapeWidget::setFillBrush(const KBrush &brush)
{
    // A new brush can change which pixels are painted, for example from opaque to transparent, and
    // so the mask.
    resetRegion();
    KColorThemeWidget::setFillBrush(brush);
}

void ShapeWidget::setLinePen(const KPen &pen)
{
    resetRegion();
    KColorThemeWidget::setLinePen(pen);
}

void ShapeWidget::setFontPen(const KPen &pen)
{
    resetRegion();
    KColorThemeWidget::setFontPen(pen);
}

void ShapeWidget::setFillBrushBlink(const KBrush &brush)
{
    resetRegion();
    KColorThemeWidget::setFillBrushBlink(brush);
}

void ShapeWidget::setLinePenBlink(const KPen &pen)
{
    resetRegion();
    KColorThemeWidget::setLinePenBlink(pen);
}

void ShapeWidget::setFontPenBlink(const KPen &pen)
{
    resetRegion();
    KColorThemeWidget::setFontPenBlink(pen);
}

void ShapeWidget::resizeEvent(QResizeEvent *event)
{
    resetRegion();
    KColorThemeWidget::resizeEvent(event);
}

UnregularShapeWidget::UnregularShapeWidget(QWidget *parent)
    : ShapeWidget(parent)
{
}

QColor UnregularShapeWidget::maskColor(const QColor &color)
{
    return color.alpha() != 0 ? QColor(Qt::color1) : QColor(Qt::color0);
}

// A transparent brush clears pixels and a visible one sets them. Gradients and textures become
// solid, as their look does not come from the brush colour; hatch patterns keep their style, so
// their gaps stay open.
QBrush UnregularShapeWidget::maskBrush(const QBrush &brush)
{
    QBrush mask = brush;
    const Qt::BrushStyle style = brush.style();
    if (style == Qt::NoBrush || brush.color().alpha() == 0) {
        mask.setColor(Qt::color0);
    } else if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern
               || style == Qt::ConicalGradientPattern || style == Qt::TexturePattern) {
        mask = QBrush(Qt::color1, Qt::SolidPattern);
    } else {
        mask.setColor(Qt::color1);
    }
    return mask;
}

QPen UnregularShapeWidget::maskPen(const QPen &pen)
{
    QPen mask = pen;
    mask.setBrush(maskBrush(pen.brush()));
    return mask;
}

void UnregularShapeWidget::setMasked(bool masked)
{
    m_masked = masked;
    update();
}

void UnregularShapeWidget::paintEvent(QPaintEvent *)
{
    // An empty region means the mask has to be built; otherwise the one from an earlier paint
    // stays in use.
    if (m_maskRegion.isEmpty() && m_masked && width() > 0 && height() > 0) {
        QBitmap bitmap(size());
        bitmap.fill(Qt::color0);
        {
            // The inner scope ends the painter before the region is read from the bitmap.
            QPainter painter(&bitmap);
            drawContent(painter, true);
        }
        m_maskRegion = QRegion(bitmap);
        // An empty region would clear the mask and make the whole widget
        // clickable: a shape that draws nothing keeps one pixel outside itself.
        if (m_maskRegion.isEmpty())
            m_maskRegion = QRegion(-1, -1, 1, 1);
        setMask(m_maskRegion);
    }
    QPainter painter(this);
    drawContent(painter, false);
}

NormalWidgetHandle::NormalWidgetHandle(QWidget *host)
    : QWidget(host)
{
    // Without tracking, move events arrive only while a button is held, so each one belongs to a
    // drag.
    setMouseTracking(false);
    setAutoFillBackground(true);
    QPalette red = palette();
    red.setColor(QPalette::Button, Qt::red);
    red.setColor(QPalette::Window, Qt::red);
    setPalette(red);
    setBackgroundRole(QPalette::Window);
    setFixedSize(7, 7);
    setCursor(Qt::SizeAllCursor);
}

void NormalWidgetHandle::setHotSpot(const QPoint &point)
{
    // Both corners are inclusive: the point (50, 50) gives pixels 47 to 53, the fixed size of 7
    // with the point in the middle.
    setGeometry(QRect(point - QPoint(3, 3), point + QPoint(3, 3)));
}

void NormalWidgetHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::white);
    painter.drawRect(QRect(QPoint(0, 0), QPoint(5, 5)));
}

void NormalWidgetHandle::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press keeps it from going on to the host.
    event->accept();
}

void NormalWidgetHandle::mouseMoveEvent(QMouseEvent *event)
{
    // The drag places the handle under the mouse in its host's coordinates.
    const QPoint topLeft = parentWidget() ? parentWidget()->mapFromGlobal(event->globalPos())
                                          : event->globalPos();
    setGeometry(QRect(topLeft, size()));
    event->accept();
    // Sent after the move, so a receiver that looks up the handle by its tag finds the new
    // position.
    emit positionChanged(m_tag);
}
