#ifndef KGRADIENT_H
#define KGRADIENT_H

#include "kcolor.h"

#include <QGradient>
#include <QPair>
#include <QPointF>
#include <QRect>
#include <QSharedDataPointer>
#include <QVector>

class KDataStream;
class KGradientData;

using KGradientStop = QPair<float, KColor>;
using KGradientStops = QVector<KGradientStop>;

// A gradient whose stops are theme colours and whose geometry is relative to
// the painted rectangle (0..1 from left/top to right/bottom), so one stored
// gradient fits any widget size and any colour theme. The type, spread, stops
// and coordinate mode are implicitly shared; the geometry of the subclasses
// belongs to the object. GUI thread only.
class KGradient
{
public:
    KGradient();
    KGradient(const KGradient &other);
    KGradient &operator=(const KGradient &other);
    virtual ~KGradient();

    // A new QGradient fitted to the rectangle, without stops (the theme sets
    // them); the caller owns it.
    virtual QGradient *gradient(const QRect &rect) const;
    virtual QString getDescriptionStringType1() const;

    QGradient::Type type() const;
    QGradient::Spread spread() const;
    QGradient::CoordinateMode coordinateMode() const;
    bool isNull() const { return !d; }

    void setType(QGradient::Type type);
    void setSpread(QGradient::Spread spread);
    void setCoordinateMode(QGradient::CoordinateMode mode);
    void setStops(const KGradientStops &stops);
    KGradientStops stops() const;
    // Replaces the colour of a stop at exactly this position, else appends.
    void setColorAt(float position, const KColor &color);

    bool operator==(const KGradient &other) const;
    bool operator!=(const KGradient &other) const { return !(*this == other); }

    // A new object of the kind named by type(); null for an unknown type.
    KGradient *cloneInstance() const;

    static QPointF transform(const QRect &rect, const QPointF &point);
    static float transform(int a, int b, float x);

protected:
    // The stops as a style-sheet text, closing the gradient term.
    QString stopsDescription() const;
    static QString spreadName(QGradient::Spread spread);
    static QString number(double value);
    void applyModes(QGradient *gradient) const;

    // The shared part of a gradient record: type, spread, stops, coordinate
    // mode (the radial record has the spread after the stops).
    void writeShared(KDataStream &s, bool spreadAfterStops) const;
    void readShared(KDataStream &s, bool spreadAfterStops);

private:
    friend KDataStream &operator<<(KDataStream &s, const KGradient &g);
    friend KDataStream &operator>>(KDataStream &s, KGradient &g);

    QSharedDataPointer<KGradientData> d;
};

class KLinearGradient : public KGradient
{
public:
    KLinearGradient();
    KLinearGradient(const QPointF &start, const QPointF &finalStop);
    KLinearGradient(float startX, float startY, float finalX, float finalY);
    KLinearGradient(const KLinearGradient &other) = default;
    KLinearGradient &operator=(const KLinearGradient &other) = default;

    QGradient *gradient(const QRect &rect) const override;
    QString getDescriptionStringType1() const override;

    QPointF start() const { return m_start; }
    QPointF finalStop() const { return m_finalStop; }
    void setStart(const QPointF &start) { m_start = start; }
    void setFinalStop(const QPointF &finalStop) { m_finalStop = finalStop; }

private:
    friend KDataStream &operator<<(KDataStream &s, const KLinearGradient &g);
    friend KDataStream &operator>>(KDataStream &s, KLinearGradient &g);

    QPointF m_start = QPointF(0, 0);
    QPointF m_finalStop = QPointF(1, 1);
};

class KRadialGradient : public KGradient
{
public:
    KRadialGradient();
    KRadialGradient(const QPointF &center, float radius, const QPointF &focalPoint);
    KRadialGradient(float cx, float cy, float radius, float fx, float fy);
    KRadialGradient(const QPointF &center, float radius);
    KRadialGradient(float cx, float cy, float radius);
    KRadialGradient(const KRadialGradient &other) = default;
    KRadialGradient &operator=(const KRadialGradient &other) = default;

    QGradient *gradient(const QRect &rect) const override;
    QString getDescriptionStringType1() const override;

    QPointF center() const { return m_center; }
    QPointF focalPoint() const { return m_focalPoint; }
    // Relative to the larger side of the painted rectangle.
    float radius() const { return m_radius; }
    void setCenter(const QPointF &center) { m_center = center; }
    void setFocalPoint(const QPointF &focalPoint) { m_focalPoint = focalPoint; }
    void setRadius(float radius) { m_radius = radius; }

private:
    friend KDataStream &operator<<(KDataStream &s, const KRadialGradient &g);
    friend KDataStream &operator>>(KDataStream &s, KRadialGradient &g);

    QPointF m_center = QPointF(0, 0);
    QPointF m_focalPoint = QPointF(0, 0);
    float m_radius = 1.0f;
};

class KConicalGradient : public KGradient
{
public:
    KConicalGradient();
    KConicalGradient(const QPointF &center, float angle);
    KConicalGradient(float cx, float cy, float angle);
    KConicalGradient(const KConicalGradient &other) = default;
    KConicalGradient &operator=(const KConicalGradient &other) = default;

    QGradient *gradient(const QRect &rect) const override;
    QString getDescriptionStringType1() const override;

    QPointF center() const { return m_center; }
    float angle() const { return m_angle; }
    void setCenter(const QPointF &center) { m_center = center; }
    void setAngle(float angle) { m_angle = angle; }

private:
    friend KDataStream &operator<<(KDataStream &s, const KConicalGradient &g);
    friend KDataStream &operator>>(KDataStream &s, KConicalGradient &g);

    QPointF m_center = QPointF(0, 0);
    float m_angle = 0.0f;
};

KDataStream &operator<<(KDataStream &s, const KGradient &g);
KDataStream &operator>>(KDataStream &s, KGradient &g);
KDataStream &operator<<(KDataStream &s, const KLinearGradient &g);
KDataStream &operator>>(KDataStream &s, KLinearGradient &g);
KDataStream &operator<<(KDataStream &s, const KRadialGradient &g);
KDataStream &operator>>(KDataStream &s, KRadialGradient &g);
KDataStream &operator<<(KDataStream &s, const KConicalGradient &g);
KDataStream &operator>>(KDataStream &s, KConicalGradient &g);

#endif // KGRADIENT_H
