#ifndef KLABEL_H
#define KLABEL_H

#include <QColor>
#include <QLabel>
#include <QVector>

// One row of the colour-theme list: the theme's base colours as a strip of
// swatches, 12 pixels apart, followed by the theme's display name.
class KLabel : public QLabel
{
    Q_OBJECT

public:
    explicit KLabel(QWidget *parent = nullptr);
    KLabel(const QString &theme, const QVector<QColor> &baseColors, QWidget *parent = nullptr);
    KLabel(int itemHeight, const QString &theme, const QVector<QColor> &baseColors, QWidget *parent = nullptr);

    void setTheme(const QString &theme);
    QString getTheme() const { return m_theme; }
    void setBaseColors(const QVector<QColor> &colors) { m_baseColors = colors; }
    QVector<QColor> getBaseColors() const { return m_baseColors; }
    void setItemHeight(int height) { m_itemHeight = height; }
    int getItemheight() const { return m_itemHeight; }
    void setStretch(int stretch) { m_stretch = stretch; }
    int stretch() const { return m_stretch; }
    void setLabelLength(int length) { m_labelLength = length; }
    // The right edge of the text box at the last paint.
    int getLabelLength() const { return m_labelLength; }
    // The width of the current text in the label's font.
    int textLength() const;
    // Where the theme text goes for this many swatches.
    QRect textBox(int colorCount) const;

signals:
    void mouseEnterSignal(QVector<QColor> baseColors);
    void mouseLeaveSignal();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int swatchTop() const { return m_stretch / 2 + 3; }

    int m_itemHeight = 0;
    int m_stretch = 0;
    QString m_theme;
    QVector<QColor> m_baseColors;
    int m_labelLength = 0;
};

#endif // KLABEL_H
