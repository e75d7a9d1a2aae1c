#ifndef PHASORGEOMETRY_H
#define PHASORGEOMETRY_H

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QVector>

// The geometry of a phasor diagram: the dial's radius, where each of the
// six phasors points and how long it is, and the arrow drawn for it.
// Angles are degrees counter-clockwise from the right, on a screen whose y
// axis points down.
namespace PhasorGeometry {

// The nine values a diagram shows and the two full scales.
struct Values
{
    qint64 voltage[3] = {200, 125, 250};  // phases A, B, C
    qint64 current[3] = {30, 50, 25};
    qint64 angle[3] = {30, 30, 30};  // current against its voltage
    int voltageMax = 250;
    int currentMax = 100;
};

struct Phasor
{
    QString label;
    QColor color;
    double angle = 0;
    double length = 0;
};

// The dial's radius: half the smaller side, less 24 when above 24.
double dialRadius(const QSize &size);

// The six phasors in drawing order Va, Ia, Vb, Ib, Vc, Ic. A phase group
// whose full scale is 0 has no length to draw: its arrows are left out.
QVector<Phasor> phasors(const Values &values, double radius);

// (r cos a, r sin a) in screen coordinates; pass -θ for the offset of the
// point at angle θ.
QPointF PolarToRectangular(double r, double degrees);

// The arrow along the positive y axis: a shaft of `length` and a closed
// head whose tip is at the shaft's end.
QPainterPath vectorPath(double length);

// The centre of a phasor's label of width `textWidth`: past the tip by 8
// pixels and half the text.
QPointF labelCentre(const QPointF &centre, const Phasor &phasor, double textWidth);

} // namespace PhasorGeometry

#endif // PHASORGEOMETRY_H
