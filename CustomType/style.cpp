#include "style.h"

void Style::setInherit(const QString &colorName)
{
    m_inherit = colorName;
    m_backgroundColor = QColor();
    m_backgroundColor.setNamedColor(colorName);
}

void Style::setGradient(const QString &colorNames)
{
    m_gradient = colorNames.split(QLatin1Char(','));
}

bool Style::operator==(const Style &other) const
{
    if (m_isInherit != other.m_isInherit)
        return false;
    const bool sameForeground = m_textColor == other.m_textColor && m_borderColor == other.m_borderColor;
    if (m_isInherit)
        return m_inherit == other.m_inherit && sameForeground;
    if (m_isGradient != other.m_isGradient)
        return false;
    if (m_isGradient)
        return getGradient() == other.getGradient() && sameForeground;
    return sameForeground && m_backgroundColor == other.m_backgroundColor;
}
