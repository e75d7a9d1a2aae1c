#ifndef KPEN_H
#define KPEN_H

#include "kbrush.h"

#include <QPen>
#include <QSharedDataPointer>

class KDataStream;
class KPenData;

// A line of a screen widget: the Qt pen (width, style, cap, join) painted with
// a theme brush. Implicitly shared; GUI thread only.
class KPen
{
public:
    KPen();
    KPen(const KPen &other);
    KPen &operator=(const KPen &other);
    ~KPen();

    QPen pen() const;
    KBrush brush() const;
    void setQPen(const QPen &pen);
    void setKBrush(const KBrush &brush);

    bool operator==(const KPen &other) const;
    bool operator!=(const KPen &other) const { return !(*this == other); }

private:
    QSharedDataPointer<KPenData> d;
};

Q_DECLARE_METATYPE(KPen)

KDataStream &operator<<(KDataStream &s, const KPen &pen);
KDataStream &operator>>(KDataStream &s, KPen &pen);

#endif // KPEN_H
