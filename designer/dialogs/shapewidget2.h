#ifndef SHAPEWIDGET2_H
#define SHAPEWIDGET2_H

#include "kcolorthememultistatewidget.h"

// The base of shape widgets with several colour-theme states that can be
// turned by an angle. Whether turning is allowed is a flag the caller
// enforces; every new angle and every resize recomputes the shape's region.
class ShapeWidget2 : public KColorThemeMultiStateWidget
{
    Q_OBJECT

public:
    ShapeWidget2(QWidget *parent, int stateCount);

    // Whether a point of the widget lies on the shape.
    virtual bool inRegion(const QPoint &point) = 0;
    virtual void resetRegion() = 0;
    virtual bool canRotate() const { return m_rotatable; }
    virtual double rotate() const { return m_rotation; }
    virtual void setRotate(double angle);
    virtual void setCanRotate(bool rotatable) { m_rotatable = rotatable; }

    QSize minimumSizeHint() const override { return QSize(100, 100); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_rotatable = false;
    double m_rotation = 0;
};

#endif // SHAPEWIDGET2_H
