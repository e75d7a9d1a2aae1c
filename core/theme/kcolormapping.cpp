/*
 * Resolves theme colours, gradients, brushes and pens into Qt values against one colour table.
 * Most paths end in the two virtual getColor functions: generatePen calls generateBrush, which
 * goes on to the gradient, texture or plain colour branch. A slot of the table is free when its
 * colour is invalid, a rule that registering, counting and nearest-colour search share. The
 * picture cache stands apart from this: callers look a scaled picture up and add it themselves
 * after a miss.
 */
#include "kcolormapping.h"

#include <QDebug>
#include <QPainter>
#include <QRegExp>

#include <algorithm>
#include <limits>

namespace {

constexpr int GrowBy = 64;
constexpr int ImageCacheLimit = 100;

} // namespace

KColorMapping::KColorMapping(int size)
    : m_colors(qMax(0, size))
{
}

KColorMapping::~KColorMapping()
{
    // The list holds raw pointers, so the entries have to be deleted by hand.
    qDeleteAll(m_imageCache);
}

QColor KColorMapping::getColor(int index) const
{
    if (index < 0 || index >= m_colors.size())
        return QColor();
    return m_colors.at(index);
}

QColor KColorMapping::getColor(const KColor &color) const
{
    switch (color.getSpec()) {
    case KColor::ComponentType:
        return color.getColor();
    case KColor::IndexType:
        return getColor(color.getIndex());
    case KColor::LighterType:
        // Factors are percentages as in QColor: 150 makes the colour 50% brighter, and in darker()
        // 200 halves its brightness.
        return getColor(color.getIndex()).lighter(color.getFactor());
    case KColor::DarkerType:
        return getColor(color.getIndex()).darker(color.getFactor());
    default:
        return QColor();
    }
}

int KColorMapping::usedSize() const
{
    return int(std::count_if(m_colors.cbegin(), m_colors.cend(), [](const QColor &c) { return c.isValid(); }));
}

int KColorMapping::find(const QColor &color) const
{
    // Compares with QColor's equality, which includes alpha and the colour model, so an HSV colour
    // does not match its RGB twin. An invalid colour finds the first free slot.
    return m_colors.indexOf(color);
}

int KColorMapping::findNearest(const QColor &color) const
{
    int best = std::numeric_limits<int>::max();
    int nearest = -1;
    for (int i = 0; i < m_colors.size(); ++i) {
        const QColor &candidate = m_colors.at(i);
        if (!candidate.isValid())
            continue;
        const int red = candidate.red() - color.red();
        const int green = candidate.green() - color.green();
        const int blue = candidate.blue() - color.blue();
        // Squared distance is enough for comparing and needs no root. Its maximum is 3 * 255 * 255
        // = 195075, so it fits an int and the first valid candidate always beats the starting
        // value.
        const int distance = red * red + green * green + blue * blue;
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

// The colour must be valid, or its slot still counts as free and the next call hands out the same
// index.
int KColorMapping::registColor(const QColor &color)
{
    for (int i = 0; i < m_colors.size(); ++i) {
        if (!m_colors.at(i).isValid()) {
            m_colors[i] = color;
            return i;
        }
    }
    // With 64 slots all taken, the colour gets index 64, the table grows to 128, and 65 to 127
    // stay free for later calls.
    const int index = m_colors.size();
    m_colors.resize(index + GrowBy);
    m_colors[index] = color;
    return index;
}

bool KColorMapping::removeIndex(int index)
{
    if (index < 0 || index >= m_colors.size())
        return false;
    // The slot is emptied rather than taken out, so the indices of the other colours keep their
    // meaning.
    m_colors[index] = QColor();
    return true;
}

bool KColorMapping::replaceIndex(int index, const QColor &color)
{
    if (index < 0 || index >= m_colors.size()) {
        qDebug() << "color index error" << index << color;
        return false;
    }
    m_colors[index] = color;
    return true;
}

// A fixed colour stays fixed and gets the exact result. A theme colour becomes the index of the
// nearest table colour, so the shade is approximate; without valid colours in the table that index
// is -1.
KColor KColorMapping::lighter(KColor &color, int factor) const
{
    const QColor result = getColor(color).lighter(factor);
    if (color.getSpec() == KColor::ComponentType)
        return KColor(result);
    return KColor(findNearest(result));
}

KColor KColorMapping::darker(KColor &color, int factor) const
{
    const QColor result = getColor(color).darker(factor);
    if (color.getSpec() == KColor::ComponentType)
        return KColor(result);
    return KColor(findNearest(result));
}

QPixmap KColorMapping::getTextureIndex(int index) const
{
    if (index < 0 || index >= m_textures.size())
        return QPixmap();
    return m_textures.at(index);
}

QString KColorMapping::replaceColorFormat1(const QString &text, QColor) const
{
    if (text.isEmpty())
        return QString();
    // For "#kcolor_index(5).lighter(150)" capture 1 is 5, capture 3 is "lighter" and capture 4 is
    // 150. Without a suffix captures 3 and 4 are empty and the table colour is used as it is.
    const QRegExp placeholder(QStringLiteral("#kcolor_index\\((\\d+)\\)(.(lighter|darker)\\((\\d+)\\))?"));
    QString result;
    int from = 0;
    int at = 0;
    while ((at = placeholder.indexIn(text, from)) >= 0) {
        result += text.midRef(from, at - from);
        QColor color = getColor(placeholder.cap(1).toInt());
        if (placeholder.cap(3) == QLatin1String("lighter"))
            color = color.lighter(placeholder.cap(4).toInt());
        else if (placeholder.cap(3) == QLatin1String("darker"))
            color = color.darker(placeholder.cap(4).toInt());
        // name() gives #rrggbb, so alpha is dropped; an invalid colour comes out as #000000.
        result += color.name();
        // Continuing behind the match keeps inserted text from being searched again.
        from = at + placeholder.matchedLength();
    }
    result += text.midRef(from);
    return result;
}

QGradientStops KColorMapping::generateGradientStops(QVector<QPair<float, KColor> > &stops) const
{
    QGradientStops result;
    result.reserve(stops.size());
    for (const auto &stop : qAsConst(stops))
        result.append({stop.first, getColor(stop.second)});
    std::stable_sort(stops.begin(), stops.end(),
                     [](const QPair<float, KColor> &a, const QPair<float, KColor> &b) { return a.first < b.first; });
    return result;
}

QBrush KColorMapping::generateGradient(const KGradient *gradient, const QRect &rect) const
{
    QGradient *fitted = gradient->gradient(rect);
    if (!fitted) {
        qDebug() << "generateGradient";
        return QBrush();
    }
    // A local copy, because generateGradientStops reorders its argument. With no stops the Qt
    // gradient keeps its default of black to white.
    KGradientStops stops = gradient->stops();
    if (!stops.isEmpty())
        fitted->setStops(generateGradientStops(stops));
    const QBrush brush(*fitted);
    delete fitted;
    return brush;
}

QBrush KColorMapping::textureBrush(const KBrush &brush, const QPixmap &pixmap, const QRect &rect)
{
    QBrush result = brush.brush();
    result.setTexture(pixmap);
    // Moves the texture origin to the rectangle's corner: for a rectangle at (30, 20) the first
    // texture pixel is painted there instead of at the painter's origin. A transform already on
    // the brush is kept.
    result.setTransform(result.transform().translate(rect.left(), rect.top()));
    return result;
}

// Each texture kind goes through textureBrush. Plain colours, and a gradient brush that holds no
// gradient, leave the switch and are resolved from the brush's colour below it.
QBrush KColorMapping::generateBrush(KBrush &brush, const QRect &rect) const
{
    switch (brush.type()) {
    case KBrush::NoBrushType:
        return QBrush();
    case KBrush::GradientType:
        if (brush.gradient())
            return generateGradient(brush.gradient(), rect);
        break;
    case KBrush::TextureType:
        return textureBrush(brush, brush.texture(), rect);
    case KBrush::TextureImageType:
        return textureBrush(brush,
                            QPixmap::fromImage(brush.textureImage().scaled(rect.width(), rect.height(),
                                                                           Qt::IgnoreAspectRatio,
                                                                           Qt::FastTransformation)),
                            rect);
    case KBrush::TextureIndexType:
        if (brush.textureIndex() < 0)
            return QBrush();
        return textureBrush(brush, getTextureIndex(brush.textureIndex()), rect);
    default:
        break;
    }
    QBrush result = brush.brush();
    result.setColor(getColor(brush.color()));
    // A null colour paints nothing and returns before the write-back, leaving the caller's brush
    // as it was.
    if (brush.color().getSpec() == KColor::NullType) {
        result.setStyle(Qt::NoBrush);
        return result;
    }
    result.setStyle(Qt::SolidPattern);
    brush.setQBrush(result);
    return result;
}

QPen KColorMapping::generatePen(KPen &pen, const QRect &rect) const
{
    QPen result = pen.pen();
    KBrush brush = pen.brush();
    result.setBrush(generateBrush(brush, rect));
    return result;
}

KBrush KColorMapping::generatePixmapBrush(KBrush &brush, const QRect &rect) const
{
    if (brush.type() == KBrush::GradientType) {
        QPixmap pixmap(rect.size());
        // A new pixmap has undefined content; white is also what shows through translucent stops.
        pixmap.fill(Qt::white);
        QPainter painter(&pixmap);
        painter.fillRect(rect, generateBrush(brush, rect));
        painter.end();
        KBrush result;
        result.setTextureImage(pixmap.toImage());
        return result;
    }
    if (brush.type() == KBrush::TextureIndexType) {
        KBrush result;
        const QPixmap texture = getTextureIndex(brush.textureIndex());
        // An index outside the textures gives a null pixmap, and the result then stays a default
        // KBrush.
        if (!texture.isNull())
            result.setTextureImage(texture.toImage());
        return result;
    }
    return brush;
}

// The cache is kept in order of use: a hit moves to the front, so the last entry is the one unused
// for longest. The whole rectangle is compared, so the same size at another position is a miss.
QPixmap KColorMapping::getImageCache(const QImage &image, const QRect &rect)
{
    if (image.isNull() || rect.isNull())
        return QPixmap();
    for (int i = 0; i < m_imageCache.size(); ++i) {
        ImageCache *entry = m_imageCache.at(i);
        if (entry->image.cacheKey() == image.cacheKey() && entry->rect == rect) {
            m_imageCache.move(i, 0);
            return entry->pixmap;
        }
    }
    return QPixmap();
}

void KColorMapping::addImageCache(const QImage &image, const QRect &rect, const QPixmap &pixmap)
{
    if (image.isNull() || pixmap.isNull() || rect.isNull())
        return;
    // Dropping the last entry before inserting keeps the list at 100 at most. Nothing checks for
    // an equal entry here, so callers should add only after getImageCache has missed.
    if (m_imageCache.size() >= ImageCacheLimit)
        delete m_imageCache.takeLast();
    m_imageCache.prepend(new ImageCache{image, rect, pixmap});
}
