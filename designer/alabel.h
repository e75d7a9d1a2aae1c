#ifndef ALABEL_H
#define ALABEL_H

#include "kcolor.h"
#include "kquickstyledata.h"

#include <QColor>
#include <QLabel>

// One square choice of a style panel: a colour block showing one colour, or
// a quick-style block drawing a miniature of a quick style with "Abc". It
// frames itself while hovered and once pressed; the owning panel releases
// pressed blocks with setPress(false).
class ALabel : public QLabel
{
    Q_OBJECT

public:
    enum Mode { ColorBlock = 0, QuickStyleBlock = 1 };

    explicit ALabel(QWidget *parent = nullptr);

    // Makes this a colour block of that colour, reporting `kcolor`.
    void setPaletteColor(const KColor &kcolor, const QColor &color);
    QColor getColor() const { return m_color; }
    KColor getKColor() const { return m_kcolor; }

    // Makes this a quick-style block of that style and repaints at once.
    void setKQuickStyle(const KQuickStyleData &style);
    KQuickStyleData getKQuickStyleData() const { return m_style; }

    int mode() const { return m_mode; }
    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }
    // Does not repaint: the caller does.
    void setPress(bool pressed) { m_pressed = pressed; }

    // The rectangle a miniature drawn with these offsets takes in a block of that size.
    static QRect miniatureRect(const QSize &block, int dx, int dy);
    void drawQuickStyle(QPainter &painter, int dx, int dy, const QBrush &brush, const QPen &pen);

signals:
    void enterBlock(KColor color);
    void leaveBlock();
    void pressBlock(KColor color);
    void enterBlock(KQuickStyleData styleData);
    void pressBlock(KQuickStyleData styleData);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void drawFrames(QPainter &painter, const QColor &outer, const QColor &inner);
    void drawMiniature(QPainter &painter);
    void fillWithColour();

    QColor m_color;
    KColor m_kcolor;
    KQuickStyleData m_style{0, false};
    bool m_pressed = false;
    bool m_hovered = false;
    // A new block is a colour block until it is given a quick style.
    int m_mode = ColorBlock;
};

#endif // ALABEL_H
