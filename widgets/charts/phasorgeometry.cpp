/*
 * Scales measured voltages and currents into arrows on a round dial. The radius from dialRadius
 * sets the lengths that phasors returns; vectorPath shapes an arrow of such a length, and
 * labelCentre puts its text beyond the tip. Nothing is kept between calls.
 */
#include "phasorgeometry.h"

#include <QtMath>

namespace PhasorGeometry {

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;
// Half the base and the depth of the arrow head: 5√3.
constexpr double HeadSize = 8.660254037844387;

const QColor PhaseColors[3] = {QColor(0xff, 0, 0), QColor(0xff, 0xff, 0), QColor(0, 0, 0xff)};
const double VoltageAngles[3] = {0, 240, 120};
const char *const VoltageLabels[3] = {"Va", "Vb", "Vc"};
const char *const CurrentLabels[3] = {"Ia", "Ib", "Ic"};

} // namespace

double dialRadius(const QSize &size)
{
    double radius = qMin(size.width() / 2, size.height() / 2);
    if (radius > 24)
        radius -= 24;
    return radius;
}

QVector<Phasor> phasors(const Values &values, double radius)
{
    QVector<Phasor> result;
    for (int phase = 0; phase < 3; ++phase) {
        const QColor color = PhaseColors[phase];
        const double voltageAngle = VoltageAngles[phase];
        // The cast keeps the fraction: 200 of 250 at radius 100 gives 80, where whole-number
        // division would give 0. A value above full scale gives an arrow longer than the radius.
        if (values.voltageMax != 0)
            result.append({QLatin1String(VoltageLabels[phase]), color, voltageAngle,
                           double(values.voltage[phase]) / values.voltageMax * radius});
        if (values.currentMax != 0)
            result.append({QLatin1String(CurrentLabels[phase]), color, voltageAngle + double(values.angle[phase]),
                           double(values.current[phase]) / values.currentMax * radius});
    }
    return result;
}

QPointF PolarToRectangular(double r, double degrees)
{
    const double a = degrees * DegreesToRadians;
    return QPointF(float(r * qCos(a)), float(r * qSin(a)));
}

QPainterPath vectorPath(double length)
{
    const float across = float(HeadSize);
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(0, length);
    QPolygonF head;
    head << QPointF(0, length) << QPointF(across, length - HeadSize) << QPointF(-across, length - HeadSize);
    // addPolygon starts a subpath of its own, so the closing line joins the head's corners and
    // leaves the shaft open.
    path.addPolygon(head);
    path.closeSubpath();
    return path;
}

QPointF labelCentre(const QPointF &centre, const Phasor &phasor, double textWidth)
{
    // With length 100, width 20 and angle 90 the offset is 118 pixels straight up.
    return centre + PolarToRectangular(phasor.length + 8 + textWidth / 2, -phasor.angle);
}

} // namespace PhasorGeometry
