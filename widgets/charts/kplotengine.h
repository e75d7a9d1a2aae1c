#ifndef KPLOTENGINE_H
#define KPLOTENGINE_H

#include "colorthemeobject.h"
#include "htickwidget.h"
#include "kbrush.h"
#include "kcolormapping.h"
#include "kpen.h"
#include "plotpainting.h"

#include <QPainter>
#include <QTransform>
#include <QWidget>

// Pen and brush of one theme colour, as the engines and widgets start.
KPen themeColorPen(int colorIndex);
KBrush themeColorBrush(int colorIndex);

// Places the value scale at the left of an engine, from row `top` down,
// and the horizontal scale below it, overlapping it by 3 columns.
void placePlotAxes(QWidget *engine, QWidget *axisY, QWidget *axisX, int top);

// What the chart and the trend engine share: a horizontal scale `XAxis`
// and a value scale, owned as children and coloured by the engine; the
// plot rectangle between their axis lines; its background and grid; and
// the value-to-pixel transform of the last paint.
template<typename XAxis>
class KPlotEngine : public QWidget, public ColorThemeObject
{
public:
    KColorMapping *defaultColorTheme() override { return PlotPainting::engineColorTheme(this); }

    XAxis *axisX() const { return m_axisX; }
    VTickWidget *axisY() const { return m_axisY; }
    KPen axisXPen() const { return m_axisX->linePen(); }
    KPen axisYPen() const { return m_axisY->linePen(); }
    KPen axisXFontPen() const { return m_axisX->fontPen(); }
    KPen axisYFontPen() const { return m_axisY->fontPen(); }
    void setAxisXPen(const KPen &pen, bool now) { m_axisX->setLinePen(pen, now); }
    void setAxisYPen(const KPen &pen, bool now) { m_axisY->setLinePen(pen, now); }
    void setAxisXFontPen(const KPen &pen, bool now) { m_axisX->setFontPen(pen, now); }
    void setAxisYFontPen(const KPen &pen, bool now) { m_axisY->setFontPen(pen, now); }
    const QFont &axisXFont() const { return m_axisX->font(); }
    const QFont &axisYFont() const { return m_axisY->font(); }
    void setAxisXFont(const QFont &font, bool now) { setAxisFont(m_axisX, font, now); }
    void setAxisYFont(const QFont &font, bool now) { setAxisFont(m_axisY, font, now); }

    QRect plotRect() const { return m_plotRect; }
    QTransform transform() const { return m_transform; }
    // The plot rectangle from the axes as they are laid out.
    void resetMainPad()
    {
        m_plotRect = QRect(QPoint(m_axisX->mapToParent(m_axisX->axisStart()).x(),
                                  m_axisY->mapToParent(m_axisY->axisEnd()).y()),
                           QPoint(m_axisX->mapToParent(m_axisX->axisEnd()).x(),
                                  m_axisY->mapToParent(m_axisY->axisStart()).y()));
    }

    bool enableGridX = true;
    bool enableGridY = true;
    KBrush backgroundBrush = themeColorBrush(24);
    KPen gridXPen = themeColorPen(0);
    KPen gridYPen = themeColorPen(0);

protected:
    KPlotEngine()
        : m_axisX(new XAxis(static_cast<ColorThemeObject *>(this), themeColorPen(0), themeColorPen(0)))
        , m_axisY(new VTickWidget(this, themeColorPen(0), themeColorPen(0)))
    {
        m_plotRect = rect();
    }

    // Lays the axes out from row `top` and the plot rectangle between them.
    void layOut(int top)
    {
        placePlotAxes(this, m_axisY, m_axisX, top);
        m_axisY->adjustTickRect();
        m_axisX->adjustTickRect();
        resetMainPad();
    }

    // Fills and outlines the plot, clips the painter to it, sets the
    // transform for [xMin, xMax] and the value scale's range, and draws
    // the grid at the main steps of both scales.
    void paintPlot(QPainter &painter, KColorMapping *mapping, qint64 xMin, qint64 xMax)
    {
        KBrush background = backgroundBrush;
        painter.fillRect(m_plotRect, mapping ? mapping->generateBrush(background, m_plotRect) : background.brush());
        painter.setPen(Qt::gray);
        painter.drawRect(m_plotRect);
        painter.setClipRect(m_plotRect);
        const int yMin = m_axisY->minValue();
        const int yMax = m_axisY->maxValue();
        m_transform = PlotPainting::valueTransform(m_plotRect, double(xMin), double(xMax), yMin, yMax);
        const QRect own(0, 0, width() - 1, height() - 1);
        if (enableGridY) {
            KPen pen = gridYPen;
            painter.setPen(mapping ? mapping->generatePen(pen, own) : pen.pen());
            PlotPainting::drawHorizontalGrid(painter, m_transform, double(xMin), double(xMax), yMin, yMax,
                                             m_axisY->mainTickInterval());
        }
        if (enableGridX) {
            KPen pen = gridXPen;
            painter.setPen(mapping ? mapping->generatePen(pen, own) : pen.pen());
            PlotPainting::drawVerticalGrid(painter, m_transform, xMin, xMax, yMin, yMax, m_axisX->mainTickInterval());
        }
    }

    XAxis *m_axisX;
    VTickWidget *m_axisY;
    QRect m_plotRect;
    QTransform m_transform;

private:
    static void setAxisFont(QWidget *axis, const QFont &font, bool now)
    {
        axis->setFont(font);
        if (now)
            axis->update();
    }
};

#endif // KPLOTENGINE_H
