/*
 * Builds quick styles from whatever form the background comes in and decides when two of them are
 * the same. The colour and gradient constructors wrap the background in a brush and pass on to the
 * one that makes the border pen, which passes on to the one that stores the fields.
 */
#include "kquickstyledata.h"

#include "kgradient.h"

namespace {

KBrush colourBrush(const KColor &color)
{
    KBrush brush;
    brush.setKColor(color);
    return brush;
}

KBrush gradientBrush(const KGradient *gradient)
{
    KBrush brush;
    brush.setKGradient(gradient);
    return brush;
}

} // namespace

KQuickStyleData::KQuickStyleData(int themeIndex, bool shadow)
    : m_themeIndex(themeIndex)
    , m_shadow(shadow)
{
}

KQuickStyleData::KQuickStyleData(const KBrush &background, const KPen &border, const KColor &font, int themeIndex,
                                 bool shadow)
    : m_themeIndex(themeIndex)
    , m_background(background)
    , m_border(border)
    , m_font(font)
    , m_shadow(shadow)
{
}

KQuickStyleData::KQuickStyleData(const KBrush &background, const KColor &border, int borderWidth,
                                 const KColor &font, int themeIndex, bool shadow)
    : KQuickStyleData(background, borderPenOf(border, borderWidth), font, themeIndex, shadow)
{
}

KQuickStyleData::KQuickStyleData(const KColor &background, const KColor &border, int borderWidth,
                                 const KColor &font, int themeIndex, bool shadow)
    : KQuickStyleData(colourBrush(background), border, borderWidth, font, themeIndex, shadow)
{
}

KQuickStyleData::KQuickStyleData(const KGradient *background, const KColor &border, int borderWidth,
                                 const KColor &font, int themeIndex, bool shadow)
    : KQuickStyleData(gradientBrush(background), border, borderWidth, font, themeIndex, shadow)
{
}

// The QPen brings the width and Qt's default solid line. The colour goes in through the KBrush, so
// a KColor given by index is not flattened to a QColor here.
KPen KQuickStyleData::borderPenOf(const KColor &color, int width)
{
    QPen plain;
    plain.setWidth(width);
    KPen pen;
    pen.setQPen(plain);
    pen.setKBrush(colourBrush(color));
    return pen;
}

// The theme index and the shadow flag are not compared: styles that differ only there are equal.
bool KQuickStyleData::operator==(const KQuickStyleData &other) const
{
    return m_background == other.m_background && m_border.brush() == other.m_border.brush()
        && m_border.pen() == other.m_border.pen() && m_font == other.m_font;
}
