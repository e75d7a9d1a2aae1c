#include "kxychart2.h"

#include "htickwidget.h"
#include "kcolor.h"
#include "kcolormapping.h"
#include "kdatastream.h"
#include "kxycurve.h"

#include <QPainter>

KPen themeColorPen(int colorIndex)
{
    KPen pen;
    pen.setKBrush(themeColorBrush(colorIndex));
    QPen plain = pen.pen();
    plain.setWidth(1);
    pen.setQPen(plain);
    return pen;
}

KBrush themeColorBrush(int colorIndex)
{
    KBrush brush;
    brush.setKColor(KColor(colorIndex));
    return brush;
}

void placePlotAxes(QWidget *engine, QWidget *axisY, QWidget *axisX, int top)
{
    const int w = engine->width();
    const int h = engine->height();
    const int yWidth = axisY->minimumWidth();
    const int xHeight = axisX->minimumHeight();
    axisY->setGeometry(QRect(QPoint(0, top), QPoint(yWidth - 1, h - 1 - xHeight)));
    axisX->setGeometry(QRect(QPoint(yWidth - 3, h - 1 - xHeight), QPoint(w - 4, h - 1)));
}

// --- the chart engine -------------------------------------------------------

KXYChart2::KXYChart2()
    : backgroundBrush(themeColorBrush(24))
    , gridYPen(themeColorPen(0))
    , gridXPen(themeColorPen(0))
    , m_axisX(new HTickWidget(this, themeColorPen(0), themeColorPen(0)))
    , m_axisY(new VTickWidget(this, themeColorPen(0), themeColorPen(0)))
{
    for (HTickWidget *axis : {static_cast<HTickWidget *>(m_axisX), static_cast<HTickWidget *>(m_axisY)}) {
        axis->setMaxValue(150, false);
        axis->setMinValue(0, false);
        axis->setMainTickInterval(10, false);
        axis->setMinorTickInterval(5, false);
    }
    m_plotRect = rect();
    m_curves << new KXYCurve(0);
}

KXYChart2::~KXYChart2()
{
    deleteCurves();
}

void KXYChart2::deleteCurves()
{
    qDeleteAll(m_curves);
    m_curves.clear();
}

KColorMapping *KXYChart2::defaultColorTheme()
{
    return PlotPainting::engineColorTheme(this);
}

KPen KXYChart2::axisXPen() const { return m_axisX->linePen(); }
KPen KXYChart2::axisYPen() const { return m_axisY->linePen(); }
KPen KXYChart2::axisXFontPen() const { return m_axisX->fontPen(); }
KPen KXYChart2::axisYFontPen() const { return m_axisY->fontPen(); }
void KXYChart2::setAxisXPen(const KPen &pen, bool now) { m_axisX->setLinePen(pen, now); }
void KXYChart2::setAxisYPen(const KPen &pen, bool now) { m_axisY->setLinePen(pen, now); }
void KXYChart2::setAxisXFontPen(const KPen &pen, bool now) { m_axisX->setFontPen(pen, now); }
void KXYChart2::setAxisYFontPen(const KPen &pen, bool now) { m_axisY->setFontPen(pen, now); }
const QFont &KXYChart2::axisXFont() const { return m_axisX->font(); }
const QFont &KXYChart2::axisYFont() const { return m_axisY->font(); }

void KXYChart2::setAxisXFont(const QFont &font, bool now)
{
    m_axisX->setFont(font);
    if (now)
        m_axisX->update();
}

void KXYChart2::setAxisYFont(const QFont &font, bool now)
{
    m_axisY->setFont(font);
    if (now)
        m_axisY->update();
}

QList<KCurveInterface *> KXYChart2::getCurves() const
{
    QList<KCurveInterface *> curves;
    for (KXYCurve *curve : m_curves)
        curves << curve;
    return curves;
}

void KXYChart2::setCurves(const QList<KCurveInterface *> &curves)
{
    m_curves.clear();
    for (KCurveInterface *curve : curves) {
        if (auto *chartCurve = dynamic_cast<KXYCurve *>(curve))
            m_curves << chartCurve;
    }
}

KXYCurve *KXYChart2::addCurve()
{
    auto *curve = new KXYCurve(m_curves.size());
    m_curves << curve;
    update();
    return curve;
}

QVector<QPoint> KXYChart2::getSampleSeries(int i) const
{
    const int m = m_axisX->minorTickInterval();
    const int xMin = m_axisX->minValue();
    const int yMin = m_axisY->minValue();
    const int q = (m_axisY->maxValue() - yMin) / 6;
    return {QPoint(xMin + i * m, yMin), QPoint(xMin + (i + 1) * m, yMin + 2 * q), QPoint(xMin + (i + 2) * m, yMin + q),
            QPoint(xMin + (i + 3) * m, yMin + 3 * q)};
}

void KXYChart2::drawSampleData(bool on)
{
    if (on == m_sampleShown)
        return;
    m_sampleShown = on;
    for (int i = 0; i < m_curves.size(); ++i) {
        QVector<QPointF> points;
        if (on) {
            for (const QPoint &point : getSampleSeries(i))
                points << QPointF(point);
        }
        m_curves[i]->setData(points);
    }
    update();
}

void KXYChart2::resetMainPad()
{
    m_plotRect = plotBetweenAxes(m_axisX, m_axisY);
}

void KXYChart2::resizeEvent(QResizeEvent *)
{
    placePlotAxes(this, m_axisY, m_axisX, 0);
    m_axisY->adjustTickRect();
    m_axisX->adjustTickRect();
    resetMainPad();
}

void KXYChart2::paintEvent(QPaintEvent *)
{
    resizeEvent(nullptr);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KColorMapping *mapping = defaultColorTheme();

    KBrush background = backgroundBrush;
    painter.fillRect(m_plotRect, mapping ? mapping->generateBrush(background, m_plotRect) : background.brush());
    painter.setPen(Qt::gray);
    painter.drawRect(m_plotRect);
    painter.setClipRect(m_plotRect);

    const int xMin = m_axisX->minValue();
    const int xMax = m_axisX->maxValue();
    const int yMin = m_axisY->minValue();
    const int yMax = m_axisY->maxValue();
    m_transform = PlotPainting::valueTransform(m_plotRect, xMin, xMax, yMin, yMax);

    const QRect own(0, 0, width() - 1, height() - 1);
    if (enableGridY) {
        KPen pen = gridYPen;
        painter.setPen(mapping ? mapping->generatePen(pen, own) : pen.pen());
        PlotPainting::drawHorizontalGrid(painter, m_transform, xMin, xMax, yMin, yMax, m_axisY->mainTickInterval());
    }
    if (enableGridX) {
        KPen pen = gridXPen;
        painter.setPen(mapping ? mapping->generatePen(pen, own) : pen.pen());
        PlotPainting::drawVerticalGrid(painter, m_transform, xMin, xMax, yMin, yMax, m_axisX->mainTickInterval());
    }
    PlotPainting::drawChartCurves(painter, getCurves(), curveStyle, m_transform, m_plotRect, mapping);
}

void KXYChart2::widgetStreamExport(KDataStream &stream)
{
    stream << enableGridX << enableGridY << static_cast<signed char>(curveStyle) << gridYPen << gridXPen
           << backgroundBrush;
    m_axisX->widgetStreamExport(stream);
    m_axisY->widgetStreamExport(stream);
    stream << int(m_curves.size());
    for (KXYCurve *curve : m_curves)
        curve->widgetStreamExport(stream);
}

void KXYChart2::widgetStreamImport(KDataStream &stream)
{
    deleteCurves();
    signed char style = 1;
    stream >> enableGridX >> enableGridY >> style >> gridYPen >> gridXPen >> backgroundBrush;
    curveStyle = static_cast<KCurveStyle>(style);
    m_axisX->widgetStreamImport(stream);
    m_axisY->widgetStreamImport(stream);
    int count = 0;
    stream >> count;
    for (int i = 0; i < count && stream.status() == QDataStream::Ok && !stream.atEnd(); ++i) {
        auto *curve = new KXYCurve(0);
        curve->widgetStreamImport(stream);
        m_curves << curve;
    }
    resizeEvent(nullptr);
}
