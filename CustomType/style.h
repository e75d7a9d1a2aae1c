#ifndef STYLE_H
#define STYLE_H

#include <QColor>
#include <QMetaType>
#include <QString>
#include <QStringList>

// A style record: border, text and background colours, an optional
// background gradient (a list of colour names) and an optional inherited
// background colour. The flags say which background applies.
class Style
{
public:
    Style() = default;

    void setBorderColor(const QColor &color) { m_borderColor = color; }
    QColor getBorderColor() const { return m_borderColor; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    QColor getTextColor() const { return m_textColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    QColor getBackgroundColor() const { return m_backgroundColor; }

    void setIsGradient(bool gradient) { m_isGradient = gradient; }
    bool isGradient() const { return m_isGradient; }
    void setIsInherit(bool inherit) { m_isInherit = inherit; }
    bool isInherit() const { return m_isInherit; }

    // Also makes the named colour the background (invalid for a name that
    // denotes no colour).
    void setInherit(const QString &colorName);
    QString getInherit() const { return m_inherit; }

    // Comma-separated colour names; empty parts are kept.
    void setGradient(const QString &colorNames);
    QString getGradient() const { return m_gradient.join(QLatin1Char(',')); }

    // An inheriting style compares by its inherit name, a gradient one by its
    // gradient; either way the text and border colours count.
    bool operator==(const Style &other) const;
    bool operator!=(const Style &other) const { return !(*this == other); }

private:
    QColor m_borderColor = QColor(0, 0, 0);
    QColor m_textColor = QColor(0, 0, 0);
    QColor m_backgroundColor = QColor(255, 255, 255);
    bool m_isGradient = false;
    bool m_isInherit = false;
    QStringList m_gradient;
    QString m_inherit;
};

Q_DECLARE_METATYPE(Style)

#endif // STYLE_H
