/*
 * Stores gradients in relative coordinates and turns them into Qt gradients, style-sheet text or
 * stream records. Type, spread, stops and coordinate mode sit in a shared record in the base
 * class, while each subclass adds its own geometry as plain members. gradient() scales that
 * geometry to a rectangle and applies the modes, but leaves out the stops, since their theme
 * colours need a theme to resolve them. Reading and writing must use the same field order, which
 * the two shared helpers and their flag keep in step.
 */
#include "kgradient.h"

#include "kdatastream.h"

#include <QDebug>

// The record behind QSharedDataPointer: copies of a gradient share it until one of them is changed
// through non-const access, which first makes a private copy.
class KGradientData : public QSharedData
{
public:
    QGradient::Type type = QGradient::NoGradient;
    QGradient::Spread spread = QGradient::PadSpread;
    KGradientStops stops;
    QGradient::CoordinateMode coordinateMode = QGradient::LogicalMode;
};

KGradient::KGradient()
    : d(new KGradientData)
{
}

// Defaulted here rather than in the header because QSharedDataPointer needs the complete
// KGradientData to copy or release it.
KGradient::KGradient(const KGradient &other) = default;
KGradient &KGradient::operator=(const KGradient &other) = default;
KGradient::~KGradient() = default;

QGradient *KGradient::gradient(const QRect &) const
{
    // The plain base has no geometry to fit, so the result is a QGradient of type NoGradient.
    return new QGradient;
}

QString KGradient::getDescriptionStringType1() const
{
    return QString();
}

QGradient::Type KGradient::type() const
{
    return d->type;
}

QGradient::Spread KGradient::spread() const
{
    return d->spread;
}

QGradient::CoordinateMode KGradient::coordinateMode() const
{
    return d->coordinateMode;
}

void KGradient::setType(QGradient::Type type)
{
    // constData() reads without detaching. Writing through d copies a shared record, so setting an
    // equal value keeps the sharing; the other setters do the same.
    if (d.constData()->type != type)
        d->type = type;
}

void KGradient::setSpread(QGradient::Spread spread)
{
    if (d.constData()->spread != spread)
        d->spread = spread;
}

void KGradient::setCoordinateMode(QGradient::CoordinateMode mode)
{
    if (d.constData()->coordinateMode != mode)
        d->coordinateMode = mode;
}

void KGradient::setStops(const KGradientStops &stops)
{
    if (d.constData()->stops != stops)
        d->stops = stops;
}

KGradientStops KGradient::stops() const
{
    return d->stops;
}

void KGradient::setColorAt(float position, const KColor &color)
{
    // This non-const access detaches at once, so the reference points into this object's own
    // record and other copies keep their stops.
    KGradientStops &stops = d->stops;
    for (KGradientStop &stop : stops) {
        // The floats must be exactly equal; a position that differs by rounding becomes a separate
        // stop.
        if (stop.first == position) {
            stop.second = color;
            return;
        }
    }
    // Appended in call order, not sorted by position.
    stops.append(qMakePair(position, color));
}

bool KGradient::operator==(const KGradient &other) const
{
    // Copies that still share one record are equal without comparing fields. The comparison covers
    // the shared record, not the geometry of subclasses.
    if (d == other.d)
        return true;
    return d->type == other.d->type && d->spread == other.d->spread
        && d->coordinateMode == other.d->coordinateMode && d->stops == other.d->stops;
}

namespace {

// A subclass object of the given kind that shares the record of the source;
// the geometry is copied when the source is of that kind itself.
template<typename Kind>
KGradient *cloneAs(const KGradient &source)
{
    if (const auto *same = dynamic_cast<const Kind *>(&source))
        return new Kind(*same);
    auto *clone = new Kind;
    // Assigns just the base part, which shares the record and leaves the clone's geometry at its
    // defaults.
    static_cast<KGradient &>(*clone) = source;
    return clone;
}

} // namespace

// The class of the clone follows type(), not the class of this object: a linear gradient set to
// the radial type gives a KRadialGradient with default centre and radius. The caller owns the
// result.
KGradient *KGradient::cloneInstance() const
{
    switch (type()) {
    case QGradient::LinearGradient:
        return cloneAs<KLinearGradient>(*this);
    case QGradient::RadialGradient:
        return cloneAs<KRadialGradient>(*this);
    case QGradient::ConicalGradient:
        return cloneAs<KConicalGradient>(*this);
    case QGradient::NoGradient:
        return new KGradient(*this);
    }
    return nullptr;
}

// Maps relative coordinates to the rectangle: with left 10 and width 100, x = 0.5 gives 60 and x =
// 1 gives 110, the outer edge just behind the last pixel column, 109.
QPointF KGradient::transform(const QRect &rect, const QPointF &point)
{
    const float width = rect.right() - rect.left() + 1;
    const float height = rect.bottom() - rect.top() + 1;
    return QPointF(rect.left() + width * float(point.x()), rect.top() + height * float(point.y()));
}

float KGradient::transform(int a, int b, float x)
{
    if (x > 1)
        return b;
    if (x < 0)
        return a;
    // The offset is cut to a whole number: a = 10, b = 19 and x = 0.55 give 10 + int(5.5) = 15.
    return a + int((b - a + 1) * x);
}

// Each stop brings its own leading comma and the text ends with the closing bracket, so callers
// pass a term left open after its last geometry value. Without stops just the bracket is added.
QString KGradient::stopsDescription() const
{
    QString text;
    for (const KGradientStop &stop : d->stops)
        text += QStringLiteral(",stop:%1 %2").arg(number(stop.first), stop.second.getDescriptionStringType1());
    return text + QLatin1Char(')');
}

QString KGradient::spreadName(QGradient::Spread spread)
{
    switch (spread) {
    case QGradient::ReflectSpread:
        return QStringLiteral("reflect");
    case QGradient::RepeatSpread:
        return QStringLiteral("repeat");
    default:
        return QStringLiteral("pad");
    }
}

// Numbers of the style-sheet texts: general format, six significant digits.
QString KGradient::number(double value)
{
    // Six digits hide the float rounding: 0.1f, which widens to 0.100000001..., is written as 0.1.
    return QString::number(value, 'g', 6);
}

void KGradient::applyModes(QGradient *gradient) const
{
    gradient->setCoordinateMode(d->coordinateMode);
    gradient->setSpread(d->spread);
}

// The kinds are written as one byte each. The order is part of the stored format, so a change here
// needs the same change in readShared, and both must get the same flag for a class.
void KGradient::writeShared(KDataStream &s, bool spreadAfterStops) const
{
    s << static_cast<signed char>(d->type);
    if (!spreadAfterStops)
        s << static_cast<signed char>(d->spread);
    s << d->stops;
    if (spreadAfterStops)
        s << static_cast<signed char>(d->spread);
    s << static_cast<signed char>(d->coordinateMode);
}

void KGradient::readShared(KDataStream &s, bool spreadAfterStops)
{
    // Everything is read into locals first, so a rejected record leaves the shared part of this
    // gradient unchanged.
    signed char type = 0;
    signed char spread = 0;
    signed char mode = 0;
    KGradientStops stops;
    s >> type;
    if (!spreadAfterStops)
        s >> spread;
    s >> stops;
    if (spreadAfterStops)
        s >> spread;
    s >> mode;
    // Damaged kinds would reach the switches of painting as values no enum has.
    if (type < QGradient::LinearGradient || type > QGradient::NoGradient || spread < QGradient::PadSpread
        || spread > QGradient::RepeatSpread || mode < QGradient::LogicalMode || mode > QGradient::ObjectMode) {
        s.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    d->type = QGradient::Type(type);
    d->spread = QGradient::Spread(spread);
    d->stops = stops;
    d->coordinateMode = QGradient::CoordinateMode(mode);
}

// The overload is chosen by the static type: a subclass object passed as a KGradient is written
// without its geometry.
KDataStream &operator<<(KDataStream &s, const KGradient &g)
{
    g.writeShared(s, false);
    return s;
}

KDataStream &operator>>(KDataStream &s, KGradient &g)
{
    // Reads into a fresh gradient, so after rejected data g ends up as an empty gradient of type
    // NoGradient instead of keeping its old values.
    KGradient read;
    read.readShared(s, false);
    g = read;
    return s;
}

KLinearGradient::KLinearGradient()
{
    // The base starts as NoGradient; without this, cloneInstance would return a plain KGradient
    // and lose the geometry.
    setType(QGradient::LinearGradient);
}

KLinearGradient::KLinearGradient(const QPointF &start, const QPointF &finalStop)
    : m_start(start)
    , m_finalStop(finalStop)
{
    setType(QGradient::LinearGradient);
}

KLinearGradient::KLinearGradient(float startX, float startY, float finalX, float finalY)
    : KLinearGradient(QPointF(startX, startY), QPointF(finalX, finalY))
{
}

QGradient *KLinearGradient::gradient(const QRect &rect) const
{
    // The points are already in the rectangle's own coordinates: start (0, 0) and final stop (1,
    // 0) run across its full width along the top edge.
    auto *linear = new QLinearGradient(transform(rect, m_start), transform(rect, m_finalStop));
    applyModes(linear);
    return linear;
}

QString KLinearGradient::getDescriptionStringType1() const
{
    const QString text = QStringLiteral("qlineargradient(spread:%1, x1:%2, y1:%3, x2:%4, y2:%5")
                             .arg(spreadName(spread()), number(m_start.x()), number(m_start.y()),
                                  number(m_finalStop.x()), number(m_finalStop.y()))
        + stopsDescription();
    qDebug() << "getDescriptionStringType1" << text;
    return text;
}

KDataStream &operator<<(KDataStream &s, const KLinearGradient &g)
{
    // Geometry comes first and the shared part after it; the reader below relies on this order.
    s << g.m_start << g.m_finalStop;
    g.writeShared(s, false);
    return s;
}

KDataStream &operator>>(KDataStream &s, KLinearGradient &g)
{
    s >> g.m_start >> g.m_finalStop;
    g.readShared(s, false);
    return s;
}

KRadialGradient::KRadialGradient()
{
    setType(QGradient::RadialGradient);
}

KRadialGradient::KRadialGradient(const QPointF &center, float radius, const QPointF &focalPoint)
    : m_center(center)
    , m_focalPoint(focalPoint)
    , m_radius(radius)
{
    setType(QGradient::RadialGradient);
}

KRadialGradient::KRadialGradient(float cx, float cy, float radius, float fx, float fy)
    : KRadialGradient(QPointF(cx, cy), radius, QPointF(fx, fy))
{
}

// With the focal point on the centre, the colours spread evenly in all directions.
KRadialGradient::KRadialGradient(const QPointF &center, float radius)
    : KRadialGradient(center, radius, center)
{
}

KRadialGradient::KRadialGradient(float cx, float cy, float radius)
    : KRadialGradient(QPointF(cx, cy), radius)
{
}

QGradient *KRadialGradient::gradient(const QRect &rect) const
{
    // One side scales the radius in both directions, so the gradient stays a circle: in a 200 x
    // 100 rectangle a radius of 0.5 gives 100 pixels.
    const int side = qMax(rect.width(), rect.height());
    auto *radial = new QRadialGradient(transform(rect, m_center), side * m_radius, transform(rect, m_focalPoint));
    applyModes(radial);
    return radial;
}

QString KRadialGradient::getDescriptionStringType1() const
{
    return QStringLiteral("qradialgradient(spread: %1 cx:%2, cy:%3, radius:%4, fx:%5, fy:%6 ")
               .arg(spreadName(spread()), number(m_center.x()), number(m_center.y()), number(m_radius),
                    number(m_focalPoint.x()), number(m_focalPoint.y()))
        + stopsDescription();
}

KDataStream &operator<<(KDataStream &s, const KRadialGradient &g)
{
    s << g.m_center << g.m_focalPoint << g.m_radius;
    // The flag puts the spread behind the stops; the reader must pass true as well, or it would
    // take the first byte of the stops for the spread.
    g.writeShared(s, true);
    return s;
}

KDataStream &operator>>(KDataStream &s, KRadialGradient &g)
{
    s >> g.m_center >> g.m_focalPoint >> g.m_radius;
    g.readShared(s, true);
    return s;
}

KConicalGradient::KConicalGradient()
{
    setType(QGradient::ConicalGradient);
}

KConicalGradient::KConicalGradient(const QPointF &center, float angle)
    : m_center(center)
    , m_angle(angle)
{
    setType(QGradient::ConicalGradient);
}

KConicalGradient::KConicalGradient(float cx, float cy, float angle)
    : KConicalGradient(QPointF(cx, cy), angle)
{
}

QGradient *KConicalGradient::gradient(const QRect &rect) const
{
    // Only the centre depends on the rectangle; the angle is passed on in degrees, as
    // QConicalGradient expects.
    auto *conical = new QConicalGradient(transform(rect, m_center), m_angle);
    applyModes(conical);
    return conical;
}

QString KConicalGradient::getDescriptionStringType1() const
{
    // The text carries no spread, unlike the linear and radial terms.
    return QStringLiteral("qconicalgradient(cx:%1, cy:%2, angle:%3")
               .arg(number(m_center.x()), number(m_center.y()), number(m_angle))
        + stopsDescription();
}

KDataStream &operator<<(KDataStream &s, const KConicalGradient &g)
{
    s << g.m_center << g.m_angle;
    g.writeShared(s, false);
    return s;
}

KDataStream &operator>>(KDataStream &s, KConicalGradient &g)
{
    s >> g.m_center >> g.m_angle;
    g.readShared(s, false);
    return s;
}
