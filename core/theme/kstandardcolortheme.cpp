/*
 * Views the flat colour table as hues of six shades each, and streams a theme as name, colours and
 * textures.
 */
#include "kstandardcolortheme.h"

#include "kdatastream.h"

namespace {
constexpr int ThemeColorCount = 72;
}

KStandardColorTheme::KStandardColorTheme()
    : KColorMapping(ThemeColorCount)
{
}

KStandardColorTheme::~KStandardColorTheme() = default;

QVector<QColor> KStandardColorTheme::getBaseColor() const
{
    QVector<QColor> colors;
    // Steps over the table by whole hues: hue 2 gives index 12, its shade 0.
    for (int hue = 0; hue < totalIndex(); ++hue)
        colors.append(getColor(hue * colorLayers()));
    return colors;
}

QVector<QColor> KStandardColorTheme::getGradientColorSet(int hue) const
{
    QVector<QColor> colors;
    if (hue < 0 || hue >= totalIndex())
        return colors;
    // Hue 2 covers indexes 12 to 17.
    for (int shade = 0; shade < colorLayers(); ++shade)
        colors.append(getColor(hue * colorLayers() + shade));
    return colors;
}

KDataStream &operator<<(KDataStream &stream, const KStandardColorTheme &theme)
{
    return stream << theme.m_name << theme.m_colors << theme.textures();
}

KDataStream &operator>>(KDataStream &stream, KStandardColorTheme &theme)
{
    QString name;
    QVector<QColor> colors;
    QVector<QPixmap> textures;
    // The parts land in locals first; otherwise a failure in the textures would come after the
    // name and colours had been replaced.
    stream >> name >> colors >> textures;
    if (stream.status() != QDataStream::Ok)
        return stream;
    theme.m_name = name;
    theme.m_colors = colors;
    theme.setTextures(textures);
    return stream;
}
