/*
 * Keeps the Qt pen and the theme brush in one shared block and streams them in that fixed order. A
 * setter copies the block only when the new value differs, so equal assignments leave copies
 * shared.
 */
#include "kpen.h"

#include "kdatastream.h"

class KPenData : public QSharedData
{
public:
    QPen pen;
    KBrush brush;
};

KPen::KPen()
    : d(new KPenData)
{
}

KPen::KPen(const KPen &other) = default;
KPen &KPen::operator=(const KPen &other) = default;
KPen::~KPen() = default;

QPen KPen::pen() const
{
    return d->pen;
}

KBrush KPen::brush() const
{
    return d->brush;
}

void KPen::setQPen(const QPen &pen)
{
    // constData() compares without detaching; a plain d->pen here would already copy the shared
    // block.
    if (d.constData()->pen != pen)
        d->pen = pen;
}

void KPen::setKBrush(const KBrush &brush)
{
    if (d.constData()->brush != brush)
        d->brush = brush;
}

bool KPen::operator==(const KPen &other) const
{
    return d == other.d || (d->pen == other.d->pen && d->brush == other.d->brush);
}

KDataStream &operator<<(KDataStream &s, const KPen &pen)
{
    return s << pen.pen() << pen.brush();
}

KDataStream &operator>>(KDataStream &s, KPen &pen)
{
    QPen qpen;
    KBrush brush;
    s >> qpen >> brush;
    // Stays the default pen unless both parts were read, so a failed stream leaves no half-read
    // pen in the target.
    KPen read;
    if (s.status() == QDataStream::Ok) {
        read.setQPen(qpen);
        read.setKBrush(brush);
    }
    pen = read;
    return s;
}
