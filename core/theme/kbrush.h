#ifndef KBRUSH_H
#define KBRUSH_H

#include "kcolor.h"

#include <QBrush>
#include <QImage>
#include <QPixmap>
#include <QSharedDataPointer>

class KBrushData;
class KDataStream;
class KGradient;

// A fill of a screen widget: nothing, a theme colour, a theme gradient, a
// texture pixmap or image, or a texture of the theme chosen by number. A
// theme turns it into a QBrush when painting. Implicitly shared; the brush
// owns its gradient, so every copy of the data holds a gradient of its own.
class KBrush
{
public:
    enum Type {
        NoBrushType = 0,
        ColorType = 1,
        GradientType = 2,
        TextureType = 3,
        TextureImageType = 4,
        TextureIndexType = 5
    };

    KBrush();
    KBrush(const KBrush &other);
    KBrush &operator=(const KBrush &other);
    ~KBrush();

    int type() const;
    QBrush brush() const;
    KColor color() const;
    // The owned gradient, or null.
    const KGradient *gradient() const;
    QPixmap texture() const;
    QImage textureImage() const;
    // The theme texture number of a TextureIndexType brush, else -1.
    int textureIndex() const;
    bool isNoBrush() const;

    void setKColor(const KColor &color);
    // Stores a clone; the caller keeps the gradient it passes.
    void setKGradient(const KGradient *gradient);
    void setTexture(const QPixmap &pixmap);
    void setTextureImage(const QImage &image);
    void setTextureIndex(int index);
    // Takes the Qt part; no brush, solid and texture styles also set the kind.
    void setQBrush(const QBrush &brush);

    bool operator==(const KBrush &other) const;
    bool operator!=(const KBrush &other) const { return !(*this == other); }

private:
    friend KDataStream &operator>>(KDataStream &s, KBrush &brush);

    QSharedDataPointer<KBrushData> d;
};

Q_DECLARE_METATYPE(KBrush)

KDataStream &operator<<(KDataStream &s, const KBrush &brush);
KDataStream &operator>>(KDataStream &s, KBrush &brush);

#endif // KBRUSH_H
