/*
 * Holds a colour either as a fixed QColor or as an index, optionally with a lighter or darker
 * factor, and shares the data between copies until one changes. The spec decides which fields
 * count: lighter() and darker() on an index only record the shade, and no method here turns an
 * index into a QColor. Text, validity and stream format all switch on that spec, so a new kind has
 * to be added to each of them.
 */
#include "kcolor.h"

#include "kdatastream.h"

#include <QMetaEnum>

class KColorData : public QSharedData
{
public:
    QColor color = QColor(Qt::black);
    int index = 0;
    int factor = 0;
    // Kept as read from a stream, even where it names no known kind.
    int spec = KColor::NullType;
};

namespace {

// The kinds that carry an index. isValid() and both stream operators ask here, which keeps writer
// and reader agreed on when an index follows.
bool isIndexKind(int spec)
{
    return spec == KColor::IndexType || spec == KColor::LighterType || spec == KColor::DarkerType;
}

bool isShadedKind(int spec)
{
    return spec == KColor::LighterType || spec == KColor::DarkerType;
}

// The constructor sets the spec to IndexType, so setSpec() has to come after it.
KColor shaded(int index, KColor::Spec spec, int factor)
{
    KColor color(index);
    color.setSpec(spec);
    color.setFactor(factor);
    return color;
}

// Queued signals and QVariant carry the colour by this name.
[[maybe_unused]] const int metaTypeId = qRegisterMetaType<KColor>("KColor");

} // namespace

KColor::KColor()
    : d(new KColorData)
{
}

KColor::KColor(int index)
    : d(new KColorData)
{
    d->index = index;
    d->spec = IndexType;
}

KColor::KColor(const QColor &color)
    : d(new KColorData)
{
    d->color = color;
    d->spec = ComponentType;
}

KColor::KColor(Qt::GlobalColor color)
    : KColor(QColor(color))
{
}

KColor::KColor(const KColor &other) = default;
KColor &KColor::operator=(const KColor &other) = default;
KColor::~KColor() = default;

KColor KColor::getInstance(const QString &)
{
    return KColor();
}

QColor KColor::getColor() const
{
    return d->color;
}

int KColor::getIndex() const
{
    return d->index;
}

int KColor::getFactor() const
{
    return d->factor;
}

KColor::Spec KColor::getSpec() const
{
    // The result may lie outside the enumerators when a stream held an unknown number; toSpec(int)
    // is the conversion that maps such a number to NullType.
    return Spec(d->spec);
}

bool KColor::isNull() const
{
    return d->spec == NullType;
}

// Not the opposite of isNull(): KColor(-1) is neither null nor valid, and so is a component colour
// whose QColor is invalid.
bool KColor::isValid() const
{
    if (d->spec == ComponentType)
        return d->color.isValid();
    if (isIndexKind(d->spec))
        return d->index >= 0;
    return false;
}

void KColor::setSpec(Spec spec)
{
    // constData() compares without detaching, so setting the same value leaves the data shared.
    if (d.constData()->spec != spec)
        d->spec = spec;
}

void KColor::setFactor(int factor)
{
    if (d.constData()->factor != factor)
        d->factor = factor;
}

void KColor::setColor(int index)
{
    if (d.constData()->index == index)
        return;
    d->index = index;
    d->spec = IndexType;
}

void KColor::setColor(const QColor &color)
{
    if (d.constData()->color == color)
        return;
    d->color = color;
    d->spec = ComponentType;
}

// A fixed colour is computed at once by QColor, where 150 means half as bright again. An index
// kind adds up factors instead: index 3 lighter by 20, then by 30, is index 3 lighter by 50.
KColor KColor::lighter(int factor) const
{
    switch (d->spec) {
    case ComponentType:
        return KColor(d->color.lighter(factor));
    case IndexType:
        return shaded(d->index, LighterType, factor);
    case LighterType:
        return shaded(d->index, LighterType, d->factor + factor);
    case DarkerType:
        // The opposite shade is offset: darker by 30, then lighter by 50, gives lighter by 20.
        return shaded(d->index, LighterType, factor - d->factor);
    default:
        return KColor();
    }
}

// Mirrors lighter(): lighter by 20, then darker by 50, gives darker by 30. A null or unknown kind
// gives a null colour.
KColor KColor::darker(int factor) const
{
    switch (d->spec) {
    case ComponentType:
        return KColor(d->color.darker(factor));
    case IndexType:
        return shaded(d->index, DarkerType, factor);
    case LighterType:
        return shaded(d->index, DarkerType, factor - d->factor);
    case DarkerType:
        return shaded(d->index, DarkerType, d->factor + factor);
    default:
        return KColor();
    }
}

bool KColor::operator==(const KColor &other) const
{
    if (d == other.d)
        return true;
    // Compares all four fields, including those the spec does not use.
    return d->color == other.d->color && d->index == other.d->index && d->spec == other.d->spec
        && d->factor == other.d->factor;
}

QString KColor::toString() const
{
    switch (d->spec) {
    case ComponentType:
        // name() gives the #rrggbb form, so the alpha value does not appear in the text.
        return d->color.name();
    case IndexType:
        return QStringLiteral("Index:%1").arg(d->index);
    case LighterType:
        return QStringLiteral("Index:%1 lighter:%2").arg(d->index).arg(d->factor);
    case DarkerType:
        return QStringLiteral("Index:%1 darker:%2").arg(d->index).arg(d->factor);
    default:
        return QStringLiteral("[null]");
    }
}

// A second text form, in call style: index 3 lighter by 20 reads "#kcolor_index(3).lighter(20)",
// where toString() gives "Index:3 lighter:20". A null colour gives an empty string here, not
// "[null]".
QString KColor::getDescriptionStringType1() const
{
    switch (d->spec) {
    case ComponentType:
        return QStringLiteral("rgb(%1,%2,%3)").arg(d->color.red()).arg(d->color.green()).arg(d->color.blue());
    case IndexType:
        return QStringLiteral("#kcolor_index(%1)").arg(d->index);
    case LighterType:
        return QStringLiteral("#kcolor_index(%1).lighter(%2)").arg(d->index).arg(d->factor);
    case DarkerType:
        return QStringLiteral("#kcolor_index(%1).darker(%2)").arg(d->index).arg(d->factor);
    default:
        return QString();
    }
}

QStringList KColor::getSpecList()
{
    QStringList names;
    // The names come from the meta-object, so a change to the enum shows up here without a list to
    // maintain.
    const QMetaObject &meta = staticMetaObject;
    for (int i = 0; i < meta.enumeratorCount(); ++i) {
        const QMetaEnum enumerator = meta.enumerator(i);
        if (qstrcmp(enumerator.name(), "Spec") != 0)
            continue;
        for (int k = 0; k < enumerator.keyCount(); ++k) {
            const QString key = QString::fromLatin1(enumerator.key(k));
            if (!key.isEmpty())
                names << key;
        }
    }
    return names;
}

KColor::Spec KColor::toSpec(int value)
{
    // Relies on ComponentType being the lowest and NullType the highest enumerator; a kind added
    // outside that range would be turned into NullType.
    return value >= ComponentType && value <= NullType ? Spec(value) : NullType;
}

KColor::Spec KColor::toSpec(const QString &name)
{
    const QMetaEnum enumerator = QMetaEnum::fromType<Spec>();
    for (int k = 0; k < enumerator.keyCount(); ++k) {
        // The match is exact and case-sensitive, on the same keys getSpecList() returns; a name
        // that is not found gives NullType.
        if (name == QLatin1String(enumerator.key(k)))
            return Spec(enumerator.value(k));
    }
    return NullType;
}

KDataStream &operator<<(KDataStream &s, const KColor &color)
{
    const int spec = color.getSpec();
    // The kind goes first as one byte, since the reader needs it to know what follows: a lighter
    // colour is kind, index, factor, and a null colour is the kind alone.
    s << static_cast<signed char>(spec);
    if (spec == KColor::ComponentType)
        s << color.getColor();
    if (isIndexKind(spec))
        s << color.getIndex();
    if (isShadedKind(spec))
        s << color.getFactor();
    return s;
}

KDataStream &operator>>(KDataStream &s, KColor &color)
{
    KColor read;
    signed char spec = 0;
    s >> spec;
    // Stored without toSpec(), so an unknown kind survives and is written back as the same byte.
    read.d->spec = spec;
    if (spec == KColor::ComponentType)
        s >> read.d->color;
    if (isIndexKind(spec))
        s >> read.d->index;
    if (isShadedKind(spec))
        s >> read.d->factor;
    // Assigned whatever the stream's status is; a caller that needs to know of a failed read
    // checks the status itself, as the KBrush reader does.
    color = read;
    return s;
}
