#ifndef HTICKWIDGET_H
#define HTICKWIDGET_H

#include "axismath.h"
#include "kaxiswidget.h"

#include <QList>

class ColorThemeObject;
class KDataStream;

// The horizontal value scale under the plot area of an XY chart: axis line,
// end ticks, main and minor ticks counted from the minimum, and labels. Its
// colours come from the plot engine that owns it.
class HTickWidget : public KAxisWidget
{
    Q_OBJECT

public:
    HTickWidget(ColorThemeObject *theme, const KPen &linePen, const KPen &fontPen);

    int maxValue() const { return m_maxValue; }
    int minValue() const { return m_minValue; }
    int mainTickInterval() const { return m_mainTickInterval; }
    int minorTickInterval() const { return m_minorTickInterval; }
    int decimalShift() const { return m_decimalShift; }
    void setMaxValue(int value, bool now);
    void setMinValue(int value, bool now);
    void setMainTickInterval(int interval, bool now);
    void setMinorTickInterval(int interval, bool now);
    void setDecimalShift(int shift, bool now);


    // Fixed-point text of a decimal integer text: 5 with shift 2 is "0.05".
    static void insertDot(QString &text, int shift);
    // Width of the widest label as a row of "8"s.
    int maxWidthOfTickText() const;

    // Fills the stored lists below for a caller that draws the scale itself.
    void saveDrawTickData();
    QList<int> savedMainTicks() const { return m_savedMainTicks; }
    QList<int> savedMinorTicks() const { return m_savedMinorTicks; }
    QList<QRect> savedLabelRects() const { return m_savedLabelRects; }

    virtual void widgetStreamExport(KDataStream &stream);
    virtual void widgetStreamImport(KDataStream &stream);

protected:
    void drawTick(QPainter &painter) override;
    virtual void drawMainTick(QPainter &painter);
    virtual void drawMinorTick(QPainter &painter);
    void drawTickText(QPainter &painter) override;
    virtual void saveDrawMainTickData();
    virtual void saveDrawMinorTickData();
    virtual void saveDrawTickTextData();
    KColorMapping *mapping() const override;

    // Pixels per unit of value along the tick rectangle; 0 for an empty range.
    virtual float scale() const;
    qint64 span() const { return qint64(m_maxValue) - m_minValue; }
    QString labelText(qint64 value) const;
    void repaintIf(bool now);
    void updateIf(bool now);

    int m_maxValue = 100;
    int m_minValue = 0;
    int m_mainTickInterval = 10;
    int m_minorTickInterval = 5;
    int m_decimalShift = 0;
    bool m_firstFlag = true;
    bool m_secondFlag = true;
    ColorThemeObject *m_theme;
    QList<int> m_savedMainTicks;
    QList<int> m_savedMinorTicks;
    QList<QRect> m_savedLabelRects;

private:
    // Far label, near label, then the intermediate ones from the minimum;
    // `reversedWidths`: each slot as wide as its mirror's text, as stored.
    QVector<AxisMath::Label> horizontalLabels(bool reversedWidths) const;
};

// The vertical value scale left of the plot area of a chart or a trend:
// the data of the horizontal scale with its own geometry and drawing.
// Values grow upward; labels carry the decimal shift.
class VTickWidget : public HTickWidget
{
    Q_OBJECT

public:
    VTickWidget(ColorThemeObject *theme, const KPen &linePen, const KPen &fontPen);

    void adjustTickRect() override;

protected:
    void drawTick(QPainter &painter) override;
    void drawMainTick(QPainter &painter) override;
    void drawMinorTick(QPainter &painter) override;
    void drawTickText(QPainter &painter) override;
    void saveDrawMainTickData() override;
    void saveDrawMinorTickData() override;
    void saveDrawTickTextData() override;
    float scale() const override;

private:
    QVector<AxisMath::Label> verticalLabels() const;
};

#endif // HTICKWIDGET_H
