#ifndef KQUICKSTYLEDATA_H
#define KQUICKSTYLEDATA_H

#include "kbrush.h"
#include "kcolor.h"
#include "kpen.h"

#include <QMetaType>

class KGradient;

// One quick style: the background, border and font colour that the editor
// applies to widgets in one click, with the index of the colour theme they
// are drawn against and a shadow flag that travels along. Two styles are
// equal when they look the same, whatever theme they name.
class KQuickStyleData
{
public:
    KQuickStyleData(int themeIndex = 0, bool shadow = false);
    KQuickStyleData(const KBrush &background, const KPen &border, const KColor &font, int themeIndex, bool shadow);
    KQuickStyleData(const KBrush &background, const KColor &border, int borderWidth, const KColor &font,
                    int themeIndex, bool shadow);
    KQuickStyleData(const KColor &background, const KColor &border, int borderWidth, const KColor &font,
                    int themeIndex, bool shadow);
    // The background keeps a copy of the gradient.
    KQuickStyleData(const KGradient *background, const KColor &border, int borderWidth, const KColor &font,
                    int themeIndex, bool shadow);

    KBrush backgroundBrush() const { return m_background; }
    void setBackgroundBrush(const KBrush &brush) { m_background = brush; }
    KPen borderPen() const { return m_border; }
    void setBorderPen(const KPen &pen) { m_border = pen; }
    KColor fontColor() const { return m_font; }
    void setFontColor(const KColor &color) { m_font = color; }
    bool shadow() const { return m_shadow; }
    void isShadow(bool shadow) { m_shadow = shadow; }
    int themeIndex() const { return m_themeIndex; }

    bool operator==(const KQuickStyleData &other) const;
    bool operator!=(const KQuickStyleData &other) const { return !(*this == other); }

private:
    // A solid pen of that width painted with the colour.
    static KPen borderPenOf(const KColor &color, int width);

    int m_themeIndex;
    KBrush m_background;
    KPen m_border;
    KColor m_font;
    bool m_shadow;
};

Q_DECLARE_METATYPE(KQuickStyleData)

#endif // KQUICKSTYLEDATA_H
