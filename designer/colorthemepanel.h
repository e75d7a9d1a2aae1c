#ifndef COLORTHEMEPANEL_H
#define COLORTHEMEPANEL_H

#include "kcolor.h"

#include <QColor>
#include <QRect>
#include <QVector>
#include <QWidget>

// A grid of colour blocks: columns of a top block with shades below it.
// The block under the pointer is the current one, drawn with a white edge
// and an orange ring; a press picks its colour. As a theme grid it shows
// the 72 colours of a colour theme, block index = theme colour index.
class ColorThemePanel : public QWidget
{
    Q_OBJECT

public:
    explicit ColorThemePanel(QWidget *parent = nullptr);

    // -1 or an index past the blocks clears; does not repaint.
    void setPressBlock(int index);
    // An indexed colour marks its block; any other kind clears.
    void setPressBlock(const KColor &color);
    // Shows the theme of that internal name, repainting when it changes.
    void reFill(const QString &themeName);
    QString getColorTheme() const { return m_themeName; }
    int getPressedIndex() const { return m_currentIndex; }
    // Null for an index that names no block.
    QRect blockRect(int index) const;
    int blockCount() const { return m_columns * (m_shades + 1); }

signals:
    void colorSelected(KColor color);

protected:
    // A grid of another shape, for the subclasses.
    ColorThemePanel(int columns, int shades, const QSize &size, QWidget *parent);

    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void drawCurrentBlock(QPainter &painter);

private:
    int blockAt(const QPoint &point) const;

    const int m_blockSize = 15;
    const int m_columns;
    const int m_shades;
    const int m_gap = 6;
    const int m_margin = 11;
    QString m_themeName;
    int m_currentIndex = -1;
    QRect m_currentRect;
};

// The row of ten fixed standard colours; a press picks the RGB colour.
class StandardColorThemePanel : public ColorThemePanel
{
    Q_OBJECT

public:
    explicit StandardColorThemePanel(QWidget *parent = nullptr);

    // Invalid when no block is current.
    QColor currentColor() const;
    // Marks the first block of that colour; clears when there is none.
    void setCurrentColor(const QColor &color);
    // A fixed colour of a standard block marks it; every other colour clears.
    void setKColor(const KColor &color);
    QColor standardColorAt(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QVector<QColor> m_colors;
};

#endif // COLORTHEMEPANEL_H
