#ifndef BRUSHLABEL_H
#define BRUSHLABEL_H

#include "kpen.h"

#include <QPen>
#include <QWidget>

class KColorMapping;

// The swatch of a curve's pen beside its name: a bar of the curve's colour
// as wide as "XXXX" in the given font. Releasing a mouse button over it
// clicks it.
class BrushLabel : public QWidget
{
    Q_OBJECT

public:
    // `mapping` resolves the theme pen; null paints it plain.
    BrushLabel(QWidget *parent, const QFont &font, KPen pen, KColorMapping *mapping);

    QPen swatchPen() const { return m_pen; }

signals:
    void click();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPen m_pen;
};

#endif // BRUSHLABEL_H
