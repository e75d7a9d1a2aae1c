#ifndef KSTANDARDCOLORTHEME_H
#define KSTANDARDCOLORTHEME_H

#include "kcolormapping.h"

#include <QString>
#include <QVector>

class KDataStream;

// The colour theme used everywhere: 72 theme colours, 12 hues in 6 shades
// (index = hue * 6 + shade, shade 0 the hue's base colour), and a name.
class KStandardColorTheme final : public KColorMapping
{
public:
    KStandardColorTheme();
    ~KStandardColorTheme();

    QString getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    static int totalIndex() { return 12; }
    static int colorLayers() { return 6; }

    // The base colours of the 12 hues.
    QVector<QColor> getBaseColor() const;
    // The six shades of one hue; empty outside 0..11.
    QVector<QColor> getGradientColorSet(int hue) const;

private:
    friend KDataStream &operator<<(KDataStream &stream, const KStandardColorTheme &theme);
    friend KDataStream &operator>>(KDataStream &stream, KStandardColorTheme &theme);

    QString m_name;
};

// Name, colour count and colours, texture count and textures; the picture
// cache is not stored. A damaged count fails the stream and keeps the theme.
KDataStream &operator<<(KDataStream &stream, const KStandardColorTheme &theme);
KDataStream &operator>>(KDataStream &stream, KStandardColorTheme &theme);

#endif // KSTANDARDCOLORTHEME_H
