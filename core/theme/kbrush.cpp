/*
 * Stores a widget's fill as a kind plus one field per kind, in data that copies share until one of
 * them is changed. A setter fills the field of its kind and sets the type, which tells later
 * readers which field counts; fields of other kinds may still hold earlier values. The stream
 * operators write and read the type first, then just what that kind needs, so both must list the
 * same fields in the same order.
 */
#include "kbrush.h"

#include "kdatastream.h"
#include "kgradient.h"

// The shared part. QSharedDataPointer calls the copy constructor when a shared brush is about to
// change, so that constructor must carry over each field, and a new field has to be added there by
// hand.
class KBrushData : public QSharedData
{
public:
    KBrushData() = default;
    // The gradient is cloned because the destructor deletes it: two data objects holding one
    // pointer would free it twice.
    KBrushData(const KBrushData &other)
        : QSharedData(other)
        , brush(other.brush)
        , color(other.color)
        , gradient(other.gradient ? other.gradient->cloneInstance() : nullptr)
        , type(other.type)
        , image(other.image)
        , pixmap(other.pixmap)
    {
    }
    // Deleted since a memberwise assignment would copy the owning gradient pointer.
    KBrushData &operator=(const KBrushData &) = delete;
    ~KBrushData() { delete gradient; }

    QBrush brush;
    KColor color;
    KGradient *gradient = nullptr;
    int type = KBrush::NoBrushType;
    QImage image;
    QPixmap pixmap;
};

KBrush::KBrush()
    : d(new KBrushData)
{
}

// Defaulted here and not in the header, where KBrushData is incomplete and QSharedDataPointer
// could not copy or delete it.
KBrush::KBrush(const KBrush &other) = default;
KBrush &KBrush::operator=(const KBrush &other) = default;
KBrush::~KBrush() = default;

int KBrush::type() const
{
    return d->type;
}

QBrush KBrush::brush() const
{
    return d->brush;
}

KColor KBrush::color() const
{
    return d->color;
}

const KGradient *KBrush::gradient() const
{
    return d->gradient;
}

QPixmap KBrush::texture() const
{
    return d->pixmap;
}

QImage KBrush::textureImage() const
{
    return d->image;
}

int KBrush::textureIndex() const
{
    // The number is kept as the index of the colour field, which also serves ColorType, so the
    // type must be checked before it is read as a texture number.
    return d->type == TextureIndexType ? d->color.getIndex() : -1;
}

bool KBrush::isNoBrush() const
{
    switch (d->type) {
    case NoBrushType:
        return true;
    case ColorType:
        return d->color.isNull();
    case TextureIndexType:
        return textureIndex() < 0;
    // Gradient, texture and image kinds count as a brush whatever their field holds, as does a
    // type number read from a stream that names no known kind.
    default:
        return false;
    }
}

void KBrush::setKColor(const KColor &color)
{
    // Reading through constData() does not detach. A plain d-> in a non-const method would copy
    // the shared data even when nothing changes. The other setters do the same.
    const KBrushData *current = d.constData();
    if (current->type == ColorType && current->color == color)
        return;
    d->color = color;
    d->type = ColorType;
}

void KBrush::setKGradient(const KGradient *gradient)
{
    const KBrushData *current = d.constData();
    if (current->type == GradientType && current->gradient == gradient)
        return;
    // data() detaches first, so the gradient deleted next belongs to this brush alone and other
    // copies keep theirs.
    KBrushData *data = d.data();
    delete data->gradient;
    data->gradient = gradient ? gradient->cloneInstance() : nullptr;
    data->type = GradientType;
}

void KBrush::setTexture(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    const KBrushData *current = d.constData();
    // QPixmap has no equality operator, so the cache key stands for its content.
    if (current->type == TextureType && current->pixmap.cacheKey() == pixmap.cacheKey())
        return;
    d->pixmap = pixmap;
    d->type = TextureType;
}

void KBrush::setTextureImage(const QImage &image)
{
    if (image.isNull())
        return;
    const KBrushData *current = d.constData();
    if (current->type == TextureImageType && current->image == image)
        return;
    d->image = image;
    d->type = TextureImageType;
}

void KBrush::setTextureIndex(int index)
{
    // A negative number leaves the brush as it was, as a null pixmap or image does in the setters
    // above.
    if (index < 0)
        return;
    const KBrushData *current = d.constData();
    if (current->type == TextureIndexType && current->color.getIndex() == index)
        return;
    d->color.setColor(index);
    d->type = TextureIndexType;
}

void KBrush::setQBrush(const QBrush &brush)
{
    if (d.constData()->brush == brush)
        return;
    KBrushData *data = d.data();
    data->brush = brush;
    switch (brush.style()) {
    case Qt::NoBrush:
        data->type = NoBrushType;
        break;
    case Qt::SolidPattern:
        data->type = ColorType;
        break;
    case Qt::TexturePattern:
        data->type = TextureType;
        break;
    // Other styles, such as a dense pattern, store the brush but keep the kind: a ColorType brush
    // given Qt::Dense4Pattern is still a ColorType brush.
    default:
        break;
    }
}

bool KBrush::operator==(const KBrush &other) const
{
    // Copies that still share their data are equal without a look at the fields. Otherwise the
    // image comes last, as comparing it may mean going through its pixels.
    if (d == other.d)
        return true;
    return d->type == other.d->type && d->color == other.d->color && d->brush == other.d->brush
        && d->gradient == other.d->gradient && d->pixmap.cacheKey() == other.d->pixmap.cacheKey()
        && d->image == other.d->image;
}

KDataStream &operator<<(KDataStream &s, const KBrush &brush)
{
    const int type = brush.type();
    s << static_cast<signed char>(type);
    switch (type) {
    case KBrush::ColorType:
        s << brush.brush() << brush.color();
        break;
    case KBrush::GradientType: {
        s << brush.brush();
        // The record follows its kind; a gradient brush without a gradient
        // writes the type "none", which reads back without one.
        const KGradient *gradient = brush.gradient();
        // A dynamic_cast of a null pointer gives null, so a missing gradient falls through all
        // three tests to the last branch.
        if (const auto *linear = dynamic_cast<const KLinearGradient *>(gradient))
            s << int(QGradient::LinearGradient) << *linear;
        else if (const auto *radial = dynamic_cast<const KRadialGradient *>(gradient))
            s << int(QGradient::RadialGradient) << *radial;
        else if (const auto *conical = dynamic_cast<const KConicalGradient *>(gradient))
            s << int(QGradient::ConicalGradient) << *conical;
        else
            s << int(QGradient::NoGradient);
        break;
    }
    case KBrush::TextureType:
        s << brush.brush() << brush.texture();
        break;
    case KBrush::TextureImageType:
        s << brush.brush() << brush.textureImage();
        break;
    case KBrush::TextureIndexType:
        // Unlike the other kinds with data, this one writes no QBrush before its value.
        s << brush.textureIndex();
        break;
    default:
        break;
    }
    return s;
}

namespace {

// The caller owns the result. It goes straight into the brush data, whose destructor frees it if
// the read is later thrown away.
template<typename Kind>
KGradient *readGradient(KDataStream &s)
{
    auto *gradient = new Kind;
    s >> *gradient;
    return gradient;
}

} // namespace

KDataStream &operator>>(KDataStream &s, KBrush &brush)
{
    KBrush read;
    // The pointer stays valid to the end because nothing else shares this new brush's data while
    // it is filled.
    KBrushData *data = read.d.data();
    signed char type = 0;
    s >> type;
    data->type = type;
    switch (type) {
    case KBrush::ColorType:
        s >> data->brush >> data->color;
        break;
    case KBrush::GradientType: {
        s >> data->brush;
        int gradientType = 0;
        s >> gradientType;
        if (gradientType == QGradient::LinearGradient)
            data->gradient = readGradient<KLinearGradient>(s);
        else if (gradientType == QGradient::RadialGradient)
            data->gradient = readGradient<KRadialGradient>(s);
        else if (gradientType == QGradient::ConicalGradient)
            data->gradient = readGradient<KConicalGradient>(s);
        break;
    }
    case KBrush::TextureType:
        s >> data->brush >> data->pixmap;
        break;
    case KBrush::TextureImageType:
        s >> data->brush >> data->image;
        break;
    case KBrush::TextureIndexType: {
        int index = 0;
        s >> index;
        data->color.setColor(index);
        break;
    }
    default:
        break;
    }
    // A stream that failed anywhere on the way gives an empty brush instead of a half-filled one.
    brush = s.status() == QDataStream::Ok ? read : KBrush();
    return s;
}
