#ifndef KAXISWIDGET_H
#define KAXISWIDGET_H

#include "kpen.h"

#include <QRect>
#include <QWidget>

class KColorMapping;

// What every chart axis has: its two theme pens, the geometry of its axis
// line, ticks and labels (horizontal here; a vertical scale replaces
// adjustTickRect), and the paint that draws ticks and then labels.
class KAxisWidget : public QWidget
{
    Q_OBJECT

public:
    explicit KAxisWidget(QWidget *parent, const KPen &linePen, const KPen &fontPen);

    KPen linePen() const { return m_linePen; }
    KPen fontPen() const { return m_fontPen; }
    // An unchanged pen is ignored; `now` repaints at once.
    void setLinePen(const KPen &pen, bool now);
    void setFontPen(const KPen &pen, bool now);

    QRect tickRect() const { return m_tickRect; }
    QRect labelRect() const { return m_labelRect; }
    QPoint axisStart() const { return m_axisStart; }
    QPoint axisEnd() const { return m_axisEnd; }
    // Recomputes the rectangles and end points for the size and font.
    virtual void adjustTickRect();

protected:
    virtual void drawTick(QPainter &painter) = 0;
    virtual void drawTickText(QPainter &painter) = 0;
    // The colour theme the pens are painted with; null paints them plain.
    virtual KColorMapping *mapping() const = 0;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    // The painter pen of a theme pen, over the axis's own rectangle.
    QPen themePen(KPen pen) const;
    // The axis line and the two end ticks of a horizontal scale.
    void drawHorizontalFrame(QPainter &painter);

    KPen m_linePen;
    KPen m_fontPen;
    QRect m_tickRect;
    QRect m_labelRect;
    QPoint m_axisStart;
    QPoint m_axisEnd;
};

#endif // KAXISWIDGET_H
