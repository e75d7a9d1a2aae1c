#ifndef KCOLORMAPPING_H
#define KCOLORMAPPING_H

#include "kbrush.h"
#include "kcolor.h"
#include "kgradient.h"
#include "kpen.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QVector>

// One picture scaled for a target rectangle, kept so that repainting does
// not scale the same image again.
struct ImageCache
{
    QImage image;
    QRect rect;
    QPixmap pixmap;
};

// The base of colour themes: a table of real colours for the theme colour
// indices, the theme's textures, and a cache of scaled pictures. Turns the
// symbolic theme values into Qt values for the rectangle being painted, and
// theme placeholders in style sheets into colour names. GUI thread only.
class KColorMapping
{
public:
    explicit KColorMapping(int size);
    KColorMapping(const KColorMapping &) = delete;
    KColorMapping &operator=(const KColorMapping &) = delete;

    // The colour at `index`; invalid outside the table or for a free slot.
    virtual QColor getColor(int index) const;
    // The colour a theme value stands for; invalid for a null colour.
    virtual QColor getColor(const KColor &color) const;

    int size() const { return m_colors.size(); }
    int textureSize() const { return m_textures.size(); }
    int usedSize() const;

    int find(const QColor &color) const;
    // The valid colour nearest in RGB (alpha ignored); ties go to the lower
    // index; -1 without valid colours.
    int findNearest(const QColor &color) const;
    // Takes the first free slot, growing the table by 64 when none is free.
    int registColor(const QColor &color);
    bool removeIndex(int index);
    bool replaceIndex(int index, const QColor &color);

    KColor lighter(KColor &color, int factor) const;
    KColor darker(KColor &color, int factor) const;

    QPixmap getTextureIndex(int index) const;
    QVector<QPixmap> textures() const { return m_textures; }
    void setTextures(const QVector<QPixmap> &textures) { m_textures = textures; }

    // "#kcolor_index(N)" with an optional ".lighter(F)" or ".darker(F)"
    // replaced by the theme colour's name. The colour argument is unused.
    QString replaceColorFormat1(const QString &text, QColor = QColor()) const;

    // The Qt stops for theme stops, in the order given; `stops` itself is
    // left sorted by position.
    QGradientStops generateGradientStops(QVector<QPair<float, KColor> > &stops) const;
    QBrush generateGradient(const KGradient *gradient, const QRect &rect) const;
    // A colour brush also gets its resolved colour written back.
    QBrush generateBrush(KBrush &brush, const QRect &rect) const;
    QPen generatePen(KPen &pen, const QRect &rect) const;
    // Gradients and theme textures as plain image brushes, for compiling.
    KBrush generatePixmapBrush(KBrush &brush, const QRect &rect) const;

    QPixmap getImageCache(const QImage &image, const QRect &rect);
    void addImageCache(const QImage &image, const QRect &rect, const QPixmap &pixmap);

protected:
    ~KColorMapping();

    QVector<QColor> m_colors;

private:
    // A copy of the brush's Qt part painting `pixmap` from the rectangle's corner.
    static QBrush textureBrush(const KBrush &brush, const QPixmap &pixmap, const QRect &rect);

    QList<ImageCache *> m_imageCache;
    QVector<QPixmap> m_textures;
};

#endif // KCOLORMAPPING_H
