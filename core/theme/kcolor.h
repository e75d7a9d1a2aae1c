#ifndef KCOLOR_H
#define KCOLOR_H

#include <QColor>
#include <QMetaType>
#include <QObject>
#include <QSharedDataPointer>
#include <QStringList>

class KColorData;
class KDataStream;

// A colour of a screen widget: an index into the colour table of the current
// theme (possibly made lighter or darker) or a fixed colour. A theme turns it
// into a QColor only when painting. Implicitly shared; GUI thread only.
class KColor
{
    Q_GADGET
public:
    enum Spec {
        ComponentType = 0,
        IndexType = 1,
        LighterType = 2,
        DarkerType = 3,
        NullType = 4
    };
    Q_ENUM(Spec)

    KColor();
    KColor(int index);
    KColor(const QColor &color);
    // A named Qt colour is a fixed colour, not the index of its enum value.
    KColor(Qt::GlobalColor color);
    KColor(const KColor &other);
    KColor &operator=(const KColor &other);
    ~KColor();

    static KColor getInstance(const QString &text);

    QColor getColor() const;
    int getIndex() const;
    int getFactor() const;
    Spec getSpec() const;
    bool isNull() const;
    bool isValid() const;

    void setSpec(Spec spec);
    void setFactor(int factor);
    // A new index makes the colour an index colour; the same index keeps the kind.
    void setColor(int index);
    // A new colour makes the colour a fixed colour.
    void setColor(const QColor &color);

    // Factors add up rather than multiply: lighter(20) of a colour 150 lighter is 170 lighter.
    KColor lighter(int factor) const;
    KColor darker(int factor) const;

    bool operator==(const KColor &other) const;
    bool operator!=(const KColor &other) const { return !(*this == other); }

    QString toString() const;
    // A style-sheet colour term; theme colours stand as "#kcolor_index(..)" placeholders.
    QString getDescriptionStringType1() const;

    static QStringList getSpecList();
    static Spec toSpec(int value);
    static Spec toSpec(const QString &name);

private:
    friend KDataStream &operator>>(KDataStream &s, KColor &color);

    QSharedDataPointer<KColorData> d;
};

Q_DECLARE_METATYPE(KColor)

KDataStream &operator<<(KDataStream &s, const KColor &color);
KDataStream &operator>>(KDataStream &s, KColor &color);

#endif // KCOLOR_H
