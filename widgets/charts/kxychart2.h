#ifndef KXYCHART2_H
#define KXYCHART2_H

#include "colorthemeobject.h"
#include "htickwidget.h"
#include "kbrush.h"
#include "kpen.h"
#include "plotpainting.h"

#include <QList>
#include <QTransform>
#include <QWidget>

class KDataStream;
class KXYCurve;

// The drawing engine of the XY chart: an X and a Y value scale, the plot
// rectangle with its grid, and the curves in one of five styles. It can
// fill its curves with a fixed preview series.
class KXYChart2 : public QWidget, public ColorThemeObject
{
    Q_OBJECT

public:
    KXYChart2();
    ~KXYChart2() override;

    KColorMapping *defaultColorTheme() override;

    HTickWidget *axisX() const { return m_axisX; }
    VTickWidget *axisY() const { return m_axisY; }
    KPen axisXPen() const;
    KPen axisYPen() const;
    KPen axisXFontPen() const;
    KPen axisYFontPen() const;
    void setAxisXPen(const KPen &pen, bool now);
    void setAxisYPen(const KPen &pen, bool now);
    void setAxisXFontPen(const KPen &pen, bool now);
    void setAxisYFontPen(const KPen &pen, bool now);
    const QFont &axisXFont() const;
    const QFont &axisYFont() const;
    void setAxisXFont(const QFont &font, bool now);
    void setAxisYFont(const QFont &font, bool now);

    QList<KCurveInterface *> getCurves() const;
    QList<KXYCurve *> chartCurves() const { return m_curves; }
    // Takes the non-null chart curves of the list; the caller answers for
    // the curves that leave it.
    void setCurves(const QList<KCurveInterface *> &curves);
    KXYCurve *addCurve();

    // The four preview points of curve i.
    QVector<QPoint> getSampleSeries(int i) const;
    void drawSampleData(bool on);
    bool sampleShown() const { return m_sampleShown; }

    void resetMainPad();
    QRect plotRect() const { return m_plotRect; }
    QTransform transform() const { return m_transform; }

    bool enableGridX = true;
    bool enableGridY = true;
    KCurveStyle curveStyle = KCurveStyle::Lines;
    KBrush backgroundBrush;
    KPen gridYPen;
    KPen gridXPen;

    void widgetStreamExport(KDataStream &stream);
    void widgetStreamImport(KDataStream &stream);

    void resizeEvent(QResizeEvent *event) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void deleteCurves();

    HTickWidget *m_axisX;
    VTickWidget *m_axisY;
    QRect m_plotRect;
    QTransform m_transform;
    bool m_sampleShown = false;
    QList<KXYCurve *> m_curves;
};

// Pen and brush of one theme colour, as the engines and widgets start.
KPen themeColorPen(int colorIndex);
KBrush themeColorBrush(int colorIndex);

// Places the value scale at the left of an engine, from row `top` down,
// and the horizontal scale below it, overlapping it by 3 columns.
void placePlotAxes(QWidget *engine, QWidget *axisY, QWidget *axisX, int top);

// The plot rectangle between the axis lines: from the horizontal axis's
// start to its end, and from the value axis's top to its bottom, all in
// engine coordinates.
template<typename XAxis>
QRect plotBetweenAxes(const XAxis *axisX, const VTickWidget *axisY)
{
    return QRect(QPoint(axisX->mapToParent(axisX->axisStart()).x(), axisY->mapToParent(axisY->axisEnd()).y()),
                 QPoint(axisX->mapToParent(axisX->axisEnd()).x(), axisY->mapToParent(axisY->axisStart()).y()));
}

#endif // KXYCHART2_H
